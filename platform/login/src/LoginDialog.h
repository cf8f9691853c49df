#pragma once
// The login dialog: user name, password (never shown, kept or logged), and the answer of
// the check the program installed, shown in the dialog when it is not a login.
#include "LoginAuthenticator.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class CLoginDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CLoginDialog(QWidget* parent);

    // The user of the last accepted login (empty name and -1 before one).
    QString userName() const { return m_userName; }
    int userId() const { return m_userId; }

    // Closing the dialog (Cancel, Esc, its window's close) while the check waits ends the
    // wait: nobody logs in.
    void reject() override;

private slots:
    void onLoginClicked();

private:
    void showError(const QString& text);

    QLineEdit* m_pUserName = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QLabel* m_pError = nullptr;
    QPushButton* m_pLogin = nullptr;
    QPushButton* m_pCancel = nullptr;
    QString m_userName;
    int m_userId = -1;
    bool m_bChecking = false;  // the check waits for the service
    bool m_bCancelled = false; // the dialog closed during that wait
    LoginCancel m_cancelCheck; // ends that wait
};
