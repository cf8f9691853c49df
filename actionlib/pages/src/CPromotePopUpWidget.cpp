/*
 * A movable popup window showing a promotion picture with a small close button in its corner.
 * updateImage loads the picture, falling back to bundled images. A left press on the picture emits
 * sigSwitchTab(1), then sigOnImageClicked, then hides the popup. Its size is half its parent's,
 * fixed once when built, so a later parent resize does not change it.
 */
#include "CPromotePopUpWidget.h"

#include "ActionLibResources.h"
#include "CConfigs.h"
#include "CommonConstants.h"
#include "ui_CPromotePopUpWidget.h"
#include "ServicePicture.h"

#include <QDir>
#include <QMouseEvent>
#include <QPushButton>

CPromotePopUpWidget::CPromotePopUpWidget(QWidget* parent)
    : VEXWidget(parent)
    , m_ui(new Ui::CPromotePopUpWidget)
{
    m_ui->setupUi(this);
    // A window of its own (hidden until the main window shows it), so that it never lies
    // inside its parent's layout.
    applyVEXWinFlags(this);
    // Without a parent the size is left to the form.
    if (parent)
        setFixedSize(parent->width() / 2, parent->height() / 2);
    init();
    initActionLibResources();
    setDefaultStyle(this, ActionLibStyle::pagesStyleSheet());
}

CPromotePopUpWidget::~CPromotePopUpWidget()
{
    delete m_ui;
}

void CPromotePopUpWidget::init()
{
    m_pbClose = new QPushButton(this);
    m_pbClose->setObjectName(QStringLiteral("pbClose"));
    m_pbClose->setFixedSize(12, 12);
    // Closes the popup rather than hiding it the way a picture click does.
    connect(m_pbClose, &QPushButton::clicked, this, &QWidget::close);
    setEnableMove(true);
    m_ui->labImage->setScaledContents(true);
    m_ui->labImage->setMouseTracking(true);
    // The filter below catches presses on the label, which has no click signal of its own.
    m_ui->labImage->installEventFilter(this);
}

void CPromotePopUpWidget::updateImage(const QString& path)
{
    // An empty path uses the default image. A path that fails to decode falls back to the display
    // image, and if that fails too the pixmap is left null.
    const QString picture = path.isEmpty() ? CConfigs::getLocalResPath(VEX_DEFAULT_IMAGE) : path;
    m_pixmap = QPixmap::fromImage(ServicePicture::read(picture));
    if (m_pixmap.isNull()
        && !m_pixmap.load(CConfigs::getLocalResPath(QStringLiteral("display") + QDir::separator() + VEX_DISPLAY_IMAGE_1)))
        m_pixmap = QPixmap();
    m_ui->labImage->setPixmap(m_pixmap);
    // Called after every picture change, so the button stays raised above the label at 3,3.
    showCloseButton();
}

void CPromotePopUpWidget::showCloseButton()
{
    m_pbClose->move(3, 3);
    m_pbClose->show();
    m_pbClose->raise();
}

bool CPromotePopUpWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->labImage && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit sigSwitchTab(1);
        emit sigOnImageClicked();
        hide();
    }
    // Returns the base result, so the press still reaches the label after the popup hides.
    return QObject::eventFilter(watched, event);
}

void CPromotePopUpWidget::mousePressEvent(QMouseEvent* event)
{
    // Presses go to the plain widget; VEXWidget handles the moves and releases.
    QWidget::mousePressEvent(event);
}

void CPromotePopUpWidget::paintEvent(QPaintEvent* event)
{
    VEXWidget::paintEvent(static_cast<QWidget*>(this));
    QWidget::paintEvent(event);
}
