#pragma once
// The action sync page: whether a robot is connected, a button that connects or
// disconnects it through the robot link, and the actions handed over to be synced.
#include "ActItemData.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QListWidget;
class QPushButton;

class Syncora : public QWidget
{
    Q_OBJECT
public:
    explicit Syncora(QWidget* parent = nullptr);
    ~Syncora() override;

    // The file paths of the actions in the sync list, in order.
    QStringList syncedActions() const;

signals:
    // The robot link's port opened (non-zero) or closed.
    void PortOpenChanged(int bOpen);
    // An action (by its file) joined or left the sync list.
    void SigAddedAction(const QString& sFilePath);
    void SigRemoveAction(const QString& sFilePath);

public slots:
    // Shows the port state the main window relays.
    void OnPortOpenChanged(int bOpen);
    // Connects a disconnected robot, disconnects a connected one.
    void onPortOpenClick();
    void slotOnReceiveRobotTFCardStatus(bool bHasTFCard);
    void slotOnIsSystemEmbedVersionNeedCopyUpdate(bool bNeedCopy);
    // Adds the actions to the sync list (each file once) and reports each one added.
    void OnSyncingAction(QVector<ActItemData>& actions);

private:
    void onRemoveClicked();
    void relayPortState(int bOpen);

    QLabel* m_pStateLabel = nullptr;
    QLabel* m_pCardLabel = nullptr;
    QPushButton* m_pConnectButton = nullptr;
    QListWidget* m_pSyncList = nullptr;
    QPushButton* m_pRemoveButton = nullptr;
    bool m_bPortOpen = false;
};
