#pragma once
// The language page of the preferences: Chinese or English, read from and written to the
// user's "settings.ini" (group "LanguageSettingWidget", key "language"). A click changes
// only the page's own value; nothing reaches the file before saveToFile.
#include <QString>
#include <QWidget>

class Ui_languagesettingwidget;

class LanguageSettingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LanguageSettingWidget(QWidget* parent = nullptr);
    ~LanguageSettingWidget() override;

    // Writes the page's language into the settings file at path; false (the file unchanged,
    // the reason logged and given to reason) when it cannot be written.
    bool saveToFile(const QString& path, QString* reason = nullptr);
    // Takes the language the program now reads (getUserLanguage); path is only logged.
    void loadFromFile(const QString& path);
    // Shows the page's language on the radio buttons.
    void setCurLanguage();
    void initUI();

    // "zh_CN", "en", or a locale name read back from the file or the system.
    QString curLanguage() const { return m_strCurLanguage; }

public slots:
    void slotOnCurrentItemChanged(int index);

private slots:
    void on_radioButtonChinese_clicked();
    void on_radioButtonEnglish_clicked();

private:
    Ui_languagesettingwidget* ui = nullptr;
    QString m_strCurLanguage;
};
