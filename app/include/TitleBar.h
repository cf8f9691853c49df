#pragma once
// The title bar of the frameless main window: the three tab buttons ("Edit", "Action
// Library", "Syncing"), the welcome text and the login button, and the small close,
// minimise and maximise buttons. It reports what the user does; the main window acts.
#include <QButtonGroup>
#include <QIcon>
#include <QWidget>

class CMenu;
class QAction;
class Ui_TitleBar;

class TitleBar : public QWidget
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);
    ~TitleBar() override;

    void showWelcomeLable(bool show);
    // Whether an update status means "something new" (1).
    static bool getAlertMarkFlag(int status);
    QIcon getVersionStatusIcon(int status) const;

    void setVideoTutorialStatus(int status);
    void setSoftVersionStatus(int status);
    void setFirmwareVersionStatus(int status);
    void clearVideoTutorialStatus();
    void clearSoftVersionStatus();
    void clearFirmwareVersionStatus();
    void createMenu();

signals:
    void clickTab(int nID);
    void SigClose();
    void SigMin();
    void SigMax();
    void SigRestore();
    void SigLogin();
    void sigOnDoubleClicked();
    void sigAbout();
    void SigOpenPort();
    void sigProjectNew();
    void sigProjectOpen();
    void sigProjectSave();
    void sigProjectSaveAs();
    void sigExportHts();
    void sigOnSetting();
    void sigOpenHelpDoc();
    void sigOpenVideoTutorial();
    void sigCheckUpdateSysEmbed();
    void sigPCSoftVersion();

public slots:
    void onTextChange(QString text);
    void onMax();
    void onRestore();
    void slotOnSwitchTab(int nTabId);
    void OnPortOpenChanged(int bOpen);
    void onMenuAlertMark(bool bAertMark);

private slots:
    void onButtonToggled(int id, bool checked);
    void OnPbCloseClicked();
    void OnPbMinClicked();
    void OnPbMaxClicked();
    void on_pBUserLogin_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Reached only from the pop-up menu, which nothing builds while the program runs.
    void on_pbConnectRobot_clicked();
    void on_menuabout_clicked();
    void on_menu_clicked();
    void on_menuview_clicked();
    void on_menuhelp_clicked();

    Ui_TitleBar* ui = nullptr;
    QButtonGroup m_tabGroup;
    CMenu* m_pMenu = nullptr;
    QAction* m_pVideoTutorialAction = nullptr;
    QAction* m_pHelpDocAction = nullptr;
    QAction* m_pFirmwareVersionAction = nullptr;
    QAction* m_pSoftVersionAction = nullptr;
    bool m_bMaximized = true;
};
