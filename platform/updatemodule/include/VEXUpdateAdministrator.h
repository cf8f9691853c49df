#pragma once
// Update checks of the program, the robot firmware and the video tutorials. A status is an
// integer: 1 means something new is there, every other value nothing new. No server is
// asked: a status stays 0 ("nothing new") until it is set.
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The update-check status of one item.
class CUpdateCheckHandle : public QObject
{
    Q_OBJECT
public:
    explicit CUpdateCheckHandle(QObject* parent = nullptr);
    int getUpdateCheckStatus() const { return m_nStatus; }
    void setUpdateCheckStatus(int status);

signals:
    void sigUpdateCheckStatusChanged(int status);

private:
    int m_nStatus = 0;
};

class CVideoTutorialHandle : public CUpdateCheckHandle
{
    Q_OBJECT
public:
    using CUpdateCheckHandle::CUpdateCheckHandle;
};

class systemPCSoftVersionUI : public CUpdateCheckHandle
{
    Q_OBJECT
public:
    using CUpdateCheckHandle::CUpdateCheckHandle;
};

class VEXUpdateAdministrator : public QObject
{
    Q_OBJECT
public:
    static VEXUpdateAdministrator* getInstance();

    // The update service's address (the program sets it from its configuration).
    QString m_strUpdateURL;

    // Reports the robot firmware's versions (sigGetSystemEmbedVersionInfo); with bShowUI
    // the firmware widget shows them too.
    void checkUpdateSystemsEmbedded(bool bShowUI);
    // The firmware widget, made on first use; it deletes itself when closed.
    QWidget* getSysEmbedUpdateWidget();
    // Starts a firmware update; without a robot nothing can be updated.
    void updateSystemEmbedVersion();

    CVideoTutorialHandle* getVideoTutorialHandle() { return m_pVideoTutorial; }
    systemPCSoftVersionUI* getSystemPCSoftVersionUI() { return m_pSoftVersion; }
    void showSytemPCSoftVersionUI();

    // The program is closing: closes the firmware widget.
    void onExit();

    // What the firmware check reports.
    void setSystemEmbedVersions(const QString& current, const QString& latest, int status);

signals:
    void sigGetSystemEmbedVersionInfo(QString strCurrentVersion, QString strLatestVersion, int nStatus);
    // The robot's firmware must be updated before actions can be copied to it.
    void sigIsSystemEmbedVersionNeedCopyUpdate(bool bNeedCopy);

private:
    VEXUpdateAdministrator();
    void refreshFirmwareWidget();

    CVideoTutorialHandle* m_pVideoTutorial = nullptr;
    systemPCSoftVersionUI* m_pSoftVersion = nullptr;
    QString m_strCurrentVersion;
    QString m_strLatestVersion;
    int m_nFirmwareStatus = 0;
    QPointer<QWidget> m_pFirmwareWidget;
};
