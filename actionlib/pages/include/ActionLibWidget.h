#pragma once
// The library's home page: the first page of the main window's "Action Library" tab.
// At the top a cover-flow banner: the default pictures of the resource folder until the
// web service's recommendation banners are stored, then the banners, larger
// recommendOrder first; it turns by itself every 3 s while the page is shown, and a click
// on its centre opens the topic or the promotion behind the banner. Below, three sections
// of official actions (newest, hottest, most commented), built a second apart so that
// their first queries do not leave together. The page also takes the promotion schemes
// the client announces into the promotion pool and asks the main window to pop up the
// picture of each new one.
//
// The page owns the banners it was handed (they are deleted with it); the schemes belong
// to the pool. The main window makes every connection to the client's announcements.
#include "ActItemData.h"
#include "ActionLibTypes.h"
#include "VEXActionLibGlobal.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QWidget>

class BusinessPromoteData;
class HomePageItemPreview;
class PictureFlow;
class QTimer;
class RecommendActItemData;
class Ui_ActionLibWidget;

class VEXACTIONLIB_EXPORT ActionLibWidget : public QWidget
{
    Q_OBJECT
public:
    // Period of the banner's turns while the page is shown.
    static constexpr int kSlideIntervalMs = 3000;

    explicit ActionLibWidget(QWidget* parent = nullptr);
    ~ActionLibWidget() override;

    // Asks for the recommendation banners (type 3, the user's zone, the language "CN",
    // "EN" or none).
    void requestRecommendActionList();
    // Asks for the promotion schemes.
    void requestBusinessPromoteList();
    // Reloads page 1 of each section, a second apart (after a login or a logout). A call
    // while an earlier reload is still under way starts that reload again.
    void UpdatePreviewItemList();

    // The files the default slides are read from: every plain file of folder, hidden ones
    // too, no links, by name ignoring case, as absolute paths (those that are no picture
    // are skipped when read).
    static QStringList defaultSlideFiles(const QString& folder);

    void startChangedFlowImageTimer();
    void stopChangedFlowImageTimer();

    // The parts the page is made of (a section is null until its turn has come).
    PictureFlow* pictureFlow() const { return m_pFlow; }
    HomePageItemPreview* latestRow() const { return m_pLatestRow; }
    HomePageItemPreview* hottestRow() const { return m_pHottestRow; }
    HomePageItemPreview* commentsRow() const { return m_pCommentsRow; }
    // The banners in the order shown.
    const QList<RecommendActItemData*>& banners() const { return m_banners; }
    // The slide timer (null before the first show).
    const QTimer* slideTimer() const { return m_pSlideTimer; }

signals:
    void SigMoreBtnClicked(emActionGroup actGroup, emActionType actType);
    void SigActionPreviewClicked(ActItemData itemData);
    void sigRecommendImageClicked(RecommendActItemData* pRecommendItem);
    void sigBusinessPromoteImageClicked(BusinessPromoteData* pPromoteItem);
    void sigOnUpdatePopUpImage(QString sImageFile);

public slots:
    // Takes the banner (owned from here on; the same pointer twice is kept once) and
    // rebuilds the cover flow once every banner's picture is stored.
    void slotOnAddRecommendAction(RecommendActItemData* pRecommendItem);
    // Keeps the scheme in the promotion pool once and asks for its picture to pop up.
    void slotOnAddBusinessPromoteData(BusinessPromoteData* pPromoteItem);
    // Opens the promotion of the pool's first scheme.
    void slotOnClickPopUpPage();
    void slotOnCenterImageClicked();
    void slotOnFlowCoverClicked(int nFlowCoverId);
    void slotOnChangedFlowCoverImageTimerTimeOut();
    void OnDownLoadClicked(QString itemPath);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HomePageItemPreview* makeRow(emActionGroup group, const QString& title);
    // Row height for the page's height.
    int rowHeight(bool capped) const;
    void addBanner(RecommendActItemData* banner);
    void rebuildBanner();
    void loadDefaultSlides();
    // Kills a staged timer that has not fired yet; its id becomes 0.
    void stopStagedTimer(int& id);

    PictureFlow* m_pFlow = nullptr;
    QTimer* m_pSlideTimer = nullptr;
    QMutex m_bannerLock;
    HomePageItemPreview* m_pLatestRow = nullptr;
    HomePageItemPreview* m_pHottestRow = nullptr;
    HomePageItemPreview* m_pCommentsRow = nullptr;
    int m_nFirstRowTimer = 0;
    int m_nSecondRowTimer = 0;
    int m_nSecondUpdateTimer = 0;
    int m_nThirdUpdateTimer = 0;
    int m_nStageInterval = 1000;
    Ui_ActionLibWidget* ui = nullptr;
    QList<RecommendActItemData*> m_banners;
};
