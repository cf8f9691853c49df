/*
 * Keeps the firmware versions and status given to setSystemEmbedVersions. It reports them through
 * sigGetSystemEmbedVersionInfo and shows them in one firmware widget, made lazily. A QPointer
 * tracks the widget, so after it closes and deletes itself the next getSysEmbedUpdateWidget call
 * builds a new one, and refreshFirmwareWidget does nothing while none exists.
 */
#include "VEXUpdateAdministrator.h"

#include "MyTitleBar.h"
#include "NelvotronLog.h"
#include "VEXWidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CUpdateCheckHandle::CUpdateCheckHandle(QObject* parent)
    : QObject(parent)
{
}

void CUpdateCheckHandle::setUpdateCheckStatus(int status)
{
    // An equal status returns before emitting, so setting 1 twice sends one signal and listeners
    // only hear changes.
    if (status == m_nStatus)
        return;
    m_nStatus = status;
    emit sigUpdateCheckStatusChanged(status);
}

namespace {

// The firmware widget: the two versions and an Update button for a newer one.
class CFirmwareWidget : public VEXWidget
{
    // Its texts are translated under its own name (the base's would be VEXWidget).
    Q_DECLARE_TR_FUNCTIONS(CFirmwareWidget)
public:
    explicit CFirmwareWidget(VEXUpdateAdministrator* admin)
    {
        // The name matches the #SysEmbedUpdateWidget selector of the style sheet below, as
        // pbUpdate matches the button's selectors.
        setObjectName(QStringLiteral("SysEmbedUpdateWidget"));
        // Closing deletes the widget, which turns the administrator's QPointer null.
        setAttribute(Qt::WA_DeleteOnClose, true);
        applyVEXWinFlags(this);
        setEnableMove(true);
        setTitleBarHeight(40);
        setStyleSheet(QStringLiteral(
            "#SysEmbedUpdateWidget{background:#2b2b2b;border:1px solid #606060;border-radius:6px;}"
            "QLabel{color:#d3d3d3;}"
            "QPushButton#pbClose{color:#b0b0b0;border:none;font-size:15px;}"
            "QPushButton#pbClose:hover{color:#ff5f57;}"
            "QPushButton#pbUpdate{color:#d3d3d3;background:#343434;border:1px solid #474747;"
            "border-radius:3px;padding:4px 14px;}"
            "QPushButton#pbUpdate:disabled{color:#5a5a5a;background:#262626;}"));
        resize(380, 200);

        auto* layout = new QVBoxLayout(this);
        auto* title = new MyTitleBar(this);
        title->getTitleLabel()->setText(tr("Robot Firmware"));
        layout->addWidget(title);
        auto* grid = new QGridLayout;
        grid->addWidget(new QLabel(tr("Current Version:"), this), 0, 0, Qt::AlignRight);
        m_pCurrent = new QLabel(this);
        m_pCurrent->setObjectName(QStringLiteral("labCurVersionText"));
        grid->addWidget(m_pCurrent, 0, 1);
        grid->addWidget(new QLabel(tr("Latest Version:"), this), 1, 0, Qt::AlignRight);
        m_pLatest = new QLabel(this);
        m_pLatest->setObjectName(QStringLiteral("labLatestVersionText"));
        grid->addWidget(m_pLatest, 1, 1);
        layout->addLayout(grid);
        m_pUpdate = new QPushButton(tr("Update"), this);
        m_pUpdate->setObjectName(QStringLiteral("pbUpdate"));
        layout->addWidget(m_pUpdate, 0, Qt::AlignRight);

        connect(title, &MyTitleBar::sigClose, this, &QWidget::close);
        connect(m_pUpdate, &QPushButton::clicked, admin, &VEXUpdateAdministrator::updateSystemEmbedVersion);
    }

    void showVersions(const QString& current, const QString& latest, int status)
    {
        // An empty version shows "Unknown". The button is enabled only for status 1, so 0 or any
        // other value greys it out.
        m_pCurrent->setText(current.isEmpty() ? tr("Unknown") : current);
        m_pLatest->setText(latest.isEmpty() ? tr("Unknown") : latest);
        m_pUpdate->setEnabled(status == 1);
    }

private:
    QLabel* m_pCurrent = nullptr;
    QLabel* m_pLatest = nullptr;
    QPushButton* m_pUpdate = nullptr;
};

} // namespace

VEXUpdateAdministrator* VEXUpdateAdministrator::getInstance()
{
    // Lives until the process ends (its widget must never outlive the application object
    // in a destructor of its own).
    static VEXUpdateAdministrator* instance = new VEXUpdateAdministrator;
    return instance;
}

// Both handles are children of the administrator, so Qt deletes them with it. Their statuses start
// at 0.
VEXUpdateAdministrator::VEXUpdateAdministrator()
    : m_pVideoTutorial(new CVideoTutorialHandle(this)),
      m_pSoftVersion(new systemPCSoftVersionUI(this))
{
}

void VEXUpdateAdministrator::setSystemEmbedVersions(const QString& current, const QString& latest, int status)
{
    m_strCurrentVersion = current;
    m_strLatestVersion = latest;
    // Nothing is emitted here, so listeners get the new values at the next
    // checkUpdateSystemsEmbedded.
    m_nFirmwareStatus = status;
    refreshFirmwareWidget();
}

void VEXUpdateAdministrator::checkUpdateSystemsEmbedded(bool bShowUI)
{
    // bShowUI only refreshes a widget that is already open and never creates one. Before any
    // values are set, the signal carries two empty strings and 0.
    if (bShowUI)
        refreshFirmwareWidget();
    emit sigGetSystemEmbedVersionInfo(m_strCurrentVersion, m_strLatestVersion, m_nFirmwareStatus);
}

QWidget* VEXUpdateAdministrator::getSysEmbedUpdateWidget()
{
    if (!m_pFirmwareWidget)
        m_pFirmwareWidget = new CFirmwareWidget(this);
    // Runs for an existing widget too, so it shows the latest stored values.
    refreshFirmwareWidget();
    return m_pFirmwareWidget;
}

void VEXUpdateAdministrator::refreshFirmwareWidget()
{
    // The static_cast holds because m_pFirmwareWidget is only ever assigned a CFirmwareWidget, in
    // getSysEmbedUpdateWidget.
    if (auto* widget = static_cast<CFirmwareWidget*>(m_pFirmwareWidget.data()))
        widget->showVersions(m_strCurrentVersion, m_strLatestVersion, m_nFirmwareStatus);
}

void VEXUpdateAdministrator::updateSystemEmbedVersion()
{
    // Only writes a log line. No status or widget changes.
    NelvotronLog::getInstance()->printInfo(
        QStringLiteral("Firmware update: no robot firmware can be updated from here"));
}

void VEXUpdateAdministrator::showSytemPCSoftVersionUI()
{
    NelvotronLog::getInstance()->printInfo(QStringLiteral("Program version: %1")
                                               .arg(QCoreApplication::applicationVersion()));
}

void VEXUpdateAdministrator::onExit()
{
    // The QPointer turns null after the delete, so a later getSysEmbedUpdateWidget builds a new
    // widget.
    if (m_pFirmwareWidget)
        delete m_pFirmwareWidget.data();
}
