/*
 * Builds the action sync page and the object the main window holds it through. CreateSyncora hands
 * out a CSyncoraImpl, whose Connect makes the Syncora widget and parents the impl to it, so
 * deleting the widget deletes the impl too; ReleaseConnection unparents first and then deletes
 * both. The page follows the robot link's port state: the constructor reads it once, the
 * controller's changes are re-emitted as PortOpenChanged, and OnPortOpenChanged updates labels and
 * enables the list. Each list item keeps its action's file path under Qt::UserRole, which
 * syncedActions reads back.
 */
#include "Syncora.h"

#include "ISyncora.h"
#include "NelvotronLog.h"
#include "RobotController.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class CSyncoraImpl : public QObject, public ISyncora
{
public:
    bool Connect(QWidget* parent, ISyncoraEvent* event) override
    {
        Q_UNUSED(event);
        if (m_pWidget)
            return false;
        m_pWidget = new Syncora(parent);
        // The page lives as long as its widget.
        setParent(m_pWidget);
        return true;
    }

    void ReleaseConnection() override
    {
        if (Syncora* widget = m_pWidget) {
            // Unparenting first keeps the widget's deletion of its children from deleting this
            // object, which is deleted explicitly just after.
            setParent(nullptr);
            delete widget;
        }
        delete this;
    }

    QWidget* GetWidget() override { return m_pWidget; }

private:
    // QPointer turns null when the widget is deleted elsewhere, so Connect and GetWidget never see
    // a dangling widget.
    QPointer<Syncora> m_pWidget;
};

} // namespace

bool CreateSyncora(ISyncora** out)
{
    if (!out)
        return false;
    *out = new CSyncoraImpl;
    return true;
}

Syncora::Syncora(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Syncora"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);

    m_pStateLabel = new QLabel(this);
    m_pStateLabel->setObjectName(QStringLiteral("labelLinkState"));
    m_pCardLabel = new QLabel(this);
    m_pCardLabel->setObjectName(QStringLiteral("labelTFCard"));
    m_pConnectButton = new QPushButton(this);
    m_pConnectButton->setObjectName(QStringLiteral("pbConnect"));
    m_pConnectButton->setMinimumSize(120, 32);

    // Connect beside the state it changes, on the left: the main window's floating robot
    // panel sits over the top right of the tab area.
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(m_pStateLabel);
    top->addWidget(m_pConnectButton);
    top->addStretch(1);
    layout->addLayout(top);
    layout->addWidget(m_pCardLabel);

    auto* listTitle = new QLabel(tr("Actions to sync"), this);
    listTitle->setObjectName(QStringLiteral("labelSyncList"));
    layout->addWidget(listTitle);
    m_pSyncList = new QListWidget(this);
    m_pSyncList->setObjectName(QStringLiteral("listSyncActions"));
    m_pSyncList->setMinimumSize(480, 240);
    layout->addWidget(m_pSyncList, 1);
    m_pRemoveButton = new QPushButton(tr("Remove"), this);
    m_pRemoveButton->setObjectName(QStringLiteral("pbRemoveAction"));
    layout->addWidget(m_pRemoveButton, 0, Qt::AlignRight);

    connect(m_pConnectButton, &QPushButton::clicked, this, &Syncora::onPortOpenClick);
    connect(m_pRemoveButton, &QPushButton::clicked, this, &Syncora::onRemoveClicked);
    if (g_pRobotController)
        connect(g_pRobotController, &CRobotController::PortOpenChanged, this, &Syncora::relayPortState);

    // The state is read once at construction; with no controller the page starts as disconnected.
    OnPortOpenChanged(g_pRobotController && g_pRobotController->GetPortOpenState() ? 1 : 0);
}

Syncora::~Syncora() = default;

QStringList Syncora::syncedActions() const
{
    QStringList paths;
    // Each item's path was stored under Qt::UserRole by OnSyncingAction; the display text may
    // differ from it.
    for (int i = 0; i < m_pSyncList->count(); ++i)
        paths << m_pSyncList->item(i)->data(Qt::UserRole).toString();
    return paths;
}

void Syncora::relayPortState(int bOpen)
{
    // The main window relays the change to every page, this one included.
    emit PortOpenChanged(bOpen);
}

void Syncora::OnPortOpenChanged(int bOpen)
{
    m_bPortOpen = bOpen != 0;
    m_pStateLabel->setText(m_bPortOpen ? tr("The robot is connected.")
                                       : tr("No robot is connected."));
    m_pConnectButton->setText(m_bPortOpen ? tr("Disconnect") : tr("Connect"));
    // Actions reach the robot only while it is connected.
    m_pSyncList->setEnabled(m_bPortOpen);
    m_pRemoveButton->setEnabled(m_bPortOpen);
    // The TF-card text is cleared on disconnect, so a later connection shows no stale card state.
    if (!m_bPortOpen)
        m_pCardLabel->clear();
}

void Syncora::onPortOpenClick()
{
    // A missing controller or a failed toggle only rewrites the state label; on success the labels
    // are left for OnPortOpenChanged to update.
    if (!g_pRobotController || !g_pRobotController->TogglePort()) {
        m_pStateLabel->setText(tr("No robot is connected."));
        NelvotronLog::getInstance()->printDebug(QStringLiteral("Sync page: no robot to connect"));
    }
}

void Syncora::slotOnReceiveRobotTFCardStatus(bool bHasTFCard)
{
    m_pCardLabel->setText(bHasTFCard ? tr("The robot's TF card is ready.")
                                     : tr("The robot has no TF card."));
}

void Syncora::slotOnIsSystemEmbedVersionNeedCopyUpdate(bool bNeedCopy)
{
    // Only a needed update changes the label; false leaves the last card text in place.
    if (bNeedCopy)
        m_pCardLabel->setText(tr("The robot's firmware has to be updated before syncing."));
}

void Syncora::OnSyncingAction(QVector<ActItemData>& actions)
{
    // present grows as items are added, so a path repeated within actions is added once: with a
    // listed and actions [a, b, a], only b is added and SigAddedAction fires once.
    QStringList present = syncedActions();
    for (const ActItemData& action : actions) {
        if (action.localPath.isEmpty() || present.contains(action.localPath))
            continue;
        // Without an action name the file's complete base name is shown, e.g. "/x/wave.hts.bak"
        // shows "wave.hts".
        const QString name = action.actionName.isEmpty()
                                 ? QFileInfo(action.localPath).completeBaseName()
                                 : action.actionName;
        auto* item = new QListWidgetItem(name, m_pSyncList);
        item->setData(Qt::UserRole, action.localPath);
        present << action.localPath;
        emit SigAddedAction(action.localPath);
    }
}

void Syncora::onRemoveClicked()
{
    QListWidgetItem* item = m_pSyncList->currentItem();
    if (!item)
        return;
    const QString path = item->data(Qt::UserRole).toString();
    // The path is read before deleting the item, which also removes it from the list.
    delete item;
    emit SigRemoveAction(path);
}
