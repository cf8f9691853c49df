#pragma once
// Asks for the name under which a group is saved as an action template. The caller
// checks the name.
#include <QDialog>

class Ui_DialogCommandBox;

class DialogCommandBox : public QDialog
{
    Q_OBJECT
public:
    explicit DialogCommandBox(QWidget* parent = nullptr);
    ~DialogCommandBox() override;

    // The name of the last accepted edit; empty before.
    QString GetName() const { return m_strName; }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void on_btnOK_clicked();
    void on_btnCancel_clicked();

private:
    Ui_DialogCommandBox* m_pUi;
    QString m_strName;
};
