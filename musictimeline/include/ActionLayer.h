#pragma once
// Draws the motion layer's groups on the timeline: blocks on the action band, and the
// group and frame boundaries over the wave band.
#include <QList>
#include <QObject>
#include <QRect>

class CActionBlockDataManager;
class CActionBlockGroupManager;
class MP3Widget;
class QPixmap;

class ActionLayer : public QObject
{
    Q_OBJECT
public:
    explicit ActionLayer(MP3Widget* widget);

    void SetActionBlockDataManager(CActionBlockDataManager* manager) { m_pDataManager = manager; }
    CActionBlockDataManager* GetActionBlockDataManager() const { return m_pDataManager; }

    void SetSelectGroupBlockID(int id);
    void ClearSelectGroupBlock() { m_selectedGroupIds.clear(); }
    bool IsSelectGroupBlock(int id) const { return m_selectedGroupIds.contains(id); }
    QList<int> GetSelectedGroupIds() const { return m_selectedGroupIds; }

    // The group before this one by index, or null.
    CActionBlockGroupManager* getPreviousGroupMgr(CActionBlockGroupManager* group) const;

    // The group and frame under a column (time units): first group ending after it, then
    // the frame whose span holds it and the column's whole units into that frame.
    void GetSelectGroupAction(int column, int& groupIndex, int& frameIndex, int& offset);
    // Highlights the frame under the time cursor.
    void DrawBlockAction(QPixmap* pixmap);
    // The block a group covers on an action band of that height, in the band's pixels: its
    // name is drawn centred in it. A null rectangle when the group lies outside the view.
    QRect GetGroupBlock(const CActionBlockGroupManager* group, int bandHeight) const;

public slots:
    void OnDrawActionGroup(QPixmap* pixmap);
    void onDrawActionFrame(QPixmap* pixmap);

private:
    void DrawBlockGroup(QPixmap* pixmap);
    void drawActionFrames(QPixmap* pixmap);
    // Refreshes the visible span (ms and time units) from the widget.
    bool updateDisplaySpan(double& startMs, double& endMs, double& xScale);

    CActionBlockDataManager* m_pDataManager = nullptr;
    MP3Widget* m_pWidget;
    QList<int> m_selectedGroupIds;
    float m_fDisplayStart = 0;
    float m_fDisplayEnd = 0;
};
