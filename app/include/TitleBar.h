#pragma once
// The title bar of the frameless main window: the three tab buttons ("Edit", "Action
// Library", "Syncing"), the welcome text and the login button, and the small close,
// minimise and maximise buttons. It reports what the user does; the main window acts.
// (Its pop-up File/Help menu is not built: nothing in the program would open it, and the
// form's menu and right-hand window buttons stay hidden.)
#include <QButtonGroup>
#include <QIcon>
#include <QWidget>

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
    // The download icon for an update status of 1, no icon for any other.
    QIcon getVersionStatusIcon(int status) const;

signals:
    // A tab button became checked (0 "Edit", 1 "Action Library", 2 "Syncing").
    void clickTab(int nID);
    void SigClose();
    void SigMin();
    void SigMax();
    void SigRestore();
    void SigLogin();
    void sigOnDoubleClicked();
    // Kept for the window's connections; no widget of the bar emits them (the pop-up menu
    // and the robot button that would are not built).
    void sigAbout();
    void SigOpenPort();

public slots:
    // The login button's text: the user's name after a login.
    void onTextChange(QString text);
    // Both run the maximise toggle, as a click on pbMax does (the window's double click).
    void onMax();
    void onRestore();
    // Checks the tab button with that id, if there is one.
    void slotOnSwitchTab(int nTabId);
    void OnPortOpenChanged(int bOpen);
    // The menu button's look; the same whatever the flag.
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
    // The small buttons' faces: with their symbols while the pointer is on one of them.
    void showSmallButtonSymbols(bool symbols);

    Ui_TitleBar* ui = nullptr;
    QButtonGroup m_tabGroup;
    // The bar's own idea of the window state; it follows the clicks, starting maximised.
    bool m_bMaximized = true;
};
