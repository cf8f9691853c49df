#pragma once
// Shows a group's start and end time (milliseconds, read-only) and lets the user edit the
// group's description. The caller checks and applies the result.
#include <QDialog>

class Ui_DialogBlockDescription;

class DialogBlockDescription : public QDialog
{
    Q_OBJECT
public:
    DialogBlockDescription(QWidget* parent, QString description);
    ~DialogBlockDescription() override;

    void SetStartTime(float ms);
    void SetEndTime(float ms);
    void SetDescription(QString description);

    // The values of the last accepted edit (or as set by the caller).
    float GetStartTime() const { return m_fStartTime; }
    float GetEndTime() const { return m_fEndTime; }
    QString GetDescription() const { return m_strDescription; }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui_DialogBlockDescription* m_pUi;
    QString m_strDescription;
    float m_fStartTime = 0;
    float m_fEndTime = 0;
};
