#pragma once
// The motion layer's option panel: the layer's groups as a list, the frames of the
// selected group as a table (one column per servo, then run time and total time in
// milliseconds), cell editing, the united simulation strip with the music's name and
// position, the frame clipboard and the undo of the frame-time field. The panel never owns
// the frame data: it edits the layer's data model and tells the layer through
// ILayerOptionHandler_Event, which answers with SetActionBlockDataManager.
#include "ILayerOptionHandler.h"
#include "VEXBase.h"
#include "wqObserver.h"

#include <QQueue>
#include <QString>
#include <QWidget>

class QEvent;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QPaintEvent;
class QTableWidget;
class QTableWidgetItem;
class QTimer;
class CActionBlockGroupManager;
class IOperation;

namespace Ui {
class COptionsMotionWidget;
}

class COptionsMotionWidget : public QWidget, public ILayerOptionHandler, public wqLib::wqObserverBaseEx
{
    Q_OBJECT
public:
    // Item data roles: the group id on a list item, the frame id on a row's first cell.
    static constexpr int GroupIdRole = Qt::UserRole + 1;
    static constexpr int FrameIdRole = Qt::UserRole + 2;

    explicit COptionsMotionWidget(QWidget* parent = nullptr);
    ~COptionsMotionWidget() override;

    // ILayerOptionHandler
    bool Connect(QWidget* parent, ILayerOptionHandler_Event* event) override;
    void ReleaseConnection() override;
    QWidget* GetWidget() override;
    void SetActionBlockDataManager(CActionBlockDataManager* manager, int groupId,
                                   int frameIndex) override;
    void MotionPlayStop(int status) override;
    void FinishPlayingMusic() override;
    void MusicLoaded(const QString& title, int seconds) override;
    void UpdateMusicPosition(unsigned long long milliseconds) override;
    void Set3DRobotViewInterface(IVEXRobot3DView* view) override;
    void SetControlState(bool state, int layerType) override;
    void InsertGroupByMenu(int column) override;
    void copyMotionFrame() override;
    void pasteMotionFrame() override;
    void deleteMotionFrame() override;
    void modifyMotionFrame() override;
    void insertMotionFrame() override;
    void splitInsertMotionFrame() override;
    void addFrameToPreMotionBlock() override;
    void createFrameInNewBlock() override;
    bool hasCopyFrame() override;
    QMimeData* getCopyFrameData() override;

    // wqObserverBaseEx
    void OnNotify(int msg, uint context, uint wParam, long lParam) override;

    // Pastes the copied frames at the end of the current group (each into a new group when
    // no group is current), as one undo step; the last pasted row is selected.
    void onMotionFramePasteToEnd();

    // True while a motion or united playback runs.
    bool isSimulating() const { return m_bSimulating; }
    // True while any playback may be reading the motion data: the commands that change
    // frames or groups are disabled and refuse meanwhile.
    bool isEditLocked() const;
    // "hh:mm:ss" of whole seconds (hours above 99 take more digits).
    static QString musicTimeText(int seconds);

signals:
    void SigMotionPlayStop(emPlayStatus eStatus);
    void SigSetControlState(bool controlState, int nLayerType);

protected:
    void customEvent(QEvent* event) override;
    // The row header's context menu opens the frame table menu; the group list's presses
    // leave their buttons for the queued press handling.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void onSectionClicked(int logicalIndex);
    void onSectionDoubleClicked(int logicalIndex);
    void onItemCommitData(QWidget* editor);
    void OnTimeOut();
    void OnMotionPlayStop(emPlayStatus eStatus);
    void OnSetControlState(bool controlState, int nLayerType);
    // The frame command buttons, connected by name.
    void on_pbAdd_clicked();
    void on_pbInsert_clicked();
    void on_pbInsertSplit_clicked();
    void on_pbModify_clicked();
    void onMotionFrameDelete();
    void slotOnGroupItemPressed(QListWidgetItem* item);
    // Connected by name: a press with the right button held opens the frame table menu.
    void on_twActionList_itemPressed(QTableWidgetItem* item);
    void on_btnUnitedSimulation_clicked();
    void on_btnStop_clicked();
    void onGroupListDelete();
    void onGroupModifyName();
    void onGroupListCopy();
    void onGroupListPaste();
    void slotOnEditFrameRunTimeFinished();

private:
    void initWidget();
    void initTableWidget();

    // Group list and table.
    void UpdateUIByData();
    void SetCurrentSelectItem(QListWidgetItem* item, int row, int frameIndex);
    void UpdataGridByGroupManager(int frameIndex, CActionBlockGroupManager* group);
    int AddToTableWidget(char* pose, int length, const QString& name, float runTime,
                         float allTime, int frameId);
    void setCell(int row, int column, const QString& text);
    void setCellText(int row, int column, const QString& text);
    void selectTableRow(int row);
    bool isRowFullySelected(int row) const;
    int frameIdOfRow(int row) const;
    void setGroupCommandsEnabled(bool enabled);
    // Millisecond text of a time in units, as the time cells show it.
    static QString timeCellText(float units, float scale);
    // Whole milliseconds of a stored time, as a refused time cell gets it back.
    static QString roundedTimeText(float units, float scale);
    float scaleValue() const;

    // Preview and play of a frame from the row header.
    void ModleView(int frameId);
    void PlayBlock(int frameId);

    // Cell editing.
    void commitServoCell(const QString& editorText, int row, int col, CActionBlockData* frame);
    void commitTimeCell(const QString& editorText, int row, int col, CActionBlockData* frame,
                        float scale);

    // Undo step of the motion data: opened before a change, closed after it.
    IOperation* openMotionUndoStep();
    void closeMotionUndoStep(IOperation* operation);
    int undoColumn() const;

    // Tells the layer that the frames of a group changed; the layer answers with
    // SetActionBlockDataManager, which restores the current group and rebuilds list and
    // table.
    void notifyGroupChanged(int groupId, float lengthChange, bool updateTimeline);

    // Frame and group commands.
    // Milliseconds a frame made from the robot view gets: 0 (the layer chooses) while the
    // time field is disabled, else at least 10.
    float newFrameTimeMs() const;
    // The time scale new frames are measured in (milliseconds per unit, never 0).
    float newFrameScale() const;
    // Adds a frame of the shown pose to the group, or to a new group for -1.
    void addMotionFrame(int groupId);
    // A frame named "Action" of the given pose and times.
    static CActionBlockData* newPoseFrame(int id, float runTime, float allTime, const char* pose,
                                          int length);
    void UpdateTableWidgetShow(int row, const char* pose, int length);
    void CreateGroupListPopMenuActions();
    void CreateGridListPopMenuActions();

    // Frame clipboard.
    void onMotionFrameCopy();
    void onMotionFramePaste();

    // United simulation.
    void showPlayButton();
    void showPauseButton();
    void stopUnitedSimulation();
    void applyPlaybackState(int msg, int status);
    void setEditButtonsEnabled(bool enabled);
    void setPlayControlsEnabled(bool enabled);

    Ui::COptionsMotionWidget* ui = nullptr;
    ILayerOptionHandler_Event* m_pEvent = nullptr;        // borrowed
    CActionBlockDataManager* m_pGroupManager = nullptr;   // borrowed
    IVEXRobot3DView* m_p3DView = nullptr;                 // borrowed
    QTableWidget* m_pGridTable = nullptr;
    QListWidget* m_pGroupListWidget = nullptr;
    int m_nCurrentGroupListSelectItem = -1;
    int m_nCurrentGroupID = -1;
    int m_nPreviewFrameId = 0;
    QTimer* m_pPreviewTimer = nullptr;
    int m_nMotorCount = 0;
    int m_nRunTimeCol = 0;
    int m_nTotalTimeCol = 1;
    // The time field's value after its last finished edit; the validator puts it back
    // into the field for text out of range.
    QString m_strLastFrameTime;

    int m_nUnitedPlayStatus = ePlayStatusNone;
    bool m_bSimulating = false;
    QString m_strTotalMusicTime;
    QMimeData* m_pFrameClipboard = nullptr;
    // The buttons of the group list's last press, and those of each press whose queued
    // handling has not run yet, oldest first.
    Qt::MouseButtons m_lastGroupListPressButtons;
    QQueue<Qt::MouseButtons> m_pendingGroupPressButtons;
};

// Makes a new panel without parent.
bool CreateMotionLayOptionHandler(ILayerOptionHandler** out);
