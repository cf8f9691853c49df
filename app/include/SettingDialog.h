#pragma once
// The preferences dialog of the "Setting" menu item: a frameless, modal dialog with a list
// of pages (hidden: the language page is the only one) beside a stack of the pages.
// "Conform" writes the settings file and tells the user that the choice takes effect at the
// next start, or why it could not be written (the dialog then stays open); "Cancel" and the
// close button write nothing. Closing only hides the dialog, so the main window keeps it for
// the next opening.
#include <QDialog>
#include <QPoint>
#include <QString>

class LanguageSettingWidget;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class Ui_dialogsetting;

class SettingDialog : public QDialog
{
    Q_OBJECT
public:
    SettingDialog(const QString& settingsPath, QWidget* parent = nullptr);
    ~SettingDialog() override;

    // Shows the stored settings on the pages.
    void loadAllSettingFromFile(const QString& path);
    void writeAllSettingToFile(const QString& path);

    QString settingsPath() const { return m_strSettingsPath; }
    LanguageSettingWidget* languagePage() const { return m_pLanguageWidget; }

public slots:
    void slotItemClicked(QListWidgetItem* item);
    void slotOnClickedSave();
    void slotOnClickedCancel();
    void slotOnClickedClosed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initUI();
    void initStackedWidget();
    void setDefaultStyle();
    void displayNotice();

    Ui_dialogsetting* ui = nullptr;
    QString m_strSettingsPath;
    // Pointer position minus the dialog's top-left at the last left press; (-1, -1) while
    // no drag is under way.
    QPoint m_dragOffset{-1, -1};
    LanguageSettingWidget* m_pLanguageWidget = nullptr;
    QListWidget* m_pListWidget = nullptr;
    QStackedWidget* m_pStackWidget = nullptr;
};
