#pragma once
// The action detail page: one online action in full (preview picture, title, short
// description, date, author, size, the favourite, download and comment counts, the whole
// description), a preview pane (the action's mp4 video, else its description picture), the
// comment section and, at the right, "You May Like". From it the user favours or unfavours
// the action, downloads it, goes back, or opens the list of the action's kind.
//
// The main window builds it once, connects SigGoBack and sigOnDetailedWidgetMoreClicked,
// calls slotOnActionPreviewClicked for every action the user opens and SetUserLogIn on
// login and logout. The page reaches the web service only through g_actupdatemgr, whose
// answers it wires to itself, its comment section and You May Like when it is built.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QWidget>

class ActionCommentWidget;
class ActionYouMayLikeWidget;
class Ui_ActionDetailWidget;
class VEXVideoPlayer;

class VEXACTIONLIB_EXPORT ActionDetailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ActionDetailWidget(QWidget* parent = nullptr);
    ~ActionDetailWidget() override;

    // Fills the page from a record (see slotOnActionPreviewClicked for the whole show).
    void SetItemData(const ActItemData& itemData);
    // Asks whether the shown action is a favourite of the current user (logged in or not).
    void SetUserLogIn(bool bLogin);
    void requestForYouMayLikeAction(emActionGroup eGroup, emActionType eType);
    // Fetches the record's description picture into the detailed-image folder when the
    // record has no playable video; the picture is shown once stored.
    void requestForDescriptionImage(ActItemData& itemData);
    // Resets the player, the comment section and You May Like.
    void resetUI();
    // True for an http or https address whose file suffix is exactly "mp4"; logs why not.
    bool isVideoURLValid(const QString& url);

    ActionCommentWidget* commentWidget() const { return m_pCommentWidget; }
    ActionYouMayLikeWidget* youMayLikeWidget() const { return m_pYouMayLikeWidget; }
    VEXVideoPlayer* videoPlayer() const { return m_pVideoPlayer; }
    const ActItemData& shownAction() const { return m_itemData; }
    bool isFavoured() const { return m_bFavoured; }

signals:
    void SigGoBack();
    void sigOnDetailedWidgetMoreClicked(emActionGroup eGroup, emActionType eType);

public slots:
    // Shows an action: a new player, the comments and You May Like asked again.
    void slotOnActionPreviewClicked(ActItemData itemData);
    void OnIsCollectResult(int requestID, int nActionID, int nRet);
    void slotOnYouMayLikeWidgetMoreClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void OnBackBtnclicked();
    void OnCollection();
    void OnDownload();
    void slotOndownloadDescImageDone(int nRequestId);
    void slotOnReplyClicked();

private:
    void Init();
    void setDefaultStyle();
    void resetPlayer();
    void setVideoContent();
    void updateActionDescImage();
    void showPreviewImage();
    void setFavouredLook(bool favoured);
    void updateDownloadLook();
    void setDownloadedLook(bool downloaded);

    Ui_ActionDetailWidget* ui = nullptr;
    int m_nDescImageRequestId = -1;
    ActItemData m_itemData;
    bool m_bFavoured = false;
    ActionCommentWidget* m_pCommentWidget = nullptr;
    ActionYouMayLikeWidget* m_pYouMayLikeWidget = nullptr;
    VEXVideoPlayer* m_pVideoPlayer = nullptr;
};
