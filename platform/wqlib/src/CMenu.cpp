/*
 * A QMenu that marks entries carrying an alert: an action whose dynamic property ALERT_PROPERTY is
 * true, or a sub-CMenu whose own property is set and which holds a marked entry itself. paintEvent
 * draws the alert picture, either a scaled image file or the alert text in bold red, at the right
 * edge of each marked entry. refreshMark puts the mark on the menu's own entry in its parent,
 * after the title in a menu bar or as its icon elsewhere, and emits sigAlertMark when the state
 * flips. Event filters on the actions and connections to sub-menus' signals carry a change made
 * deep down up the chain.
 */
#include "CMenu.h"

#include <QActionEvent>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>

const char* const CMenu::ALERT_PROPERTY = "menuDataAlertKey";

CMenu::CMenu(QWidget* parent)
    : QMenu(parent)
{
}

CMenu::CMenu(const QString& title, QWidget* parent)
    : QMenu(title, parent)
{
}

CMenu::~CMenu()
{
    // Sub-menus and actions going with the menu must not ask a half-destroyed menu.
    m_bDestroying = true;
}

void CMenu::setEnableAlert(bool enable)
{
    m_bAlertEnabled = enable;
    refreshMark();
    update();
}

void CMenu::setAlertImage(const QString& imagePath)
{
    m_strAlertImage = imagePath;
    m_bMarked = !isAlertMark(); // force the entry's picture to be redone
    refreshMark();
    update();
}

void CMenu::setAlertRightMargin(int margin)
{
    m_nAlertRightMargin = margin;
    update();
}

void CMenu::setTextAlert(const QString& text)
{
    m_strAlertText = text;
    m_bMarked = !isAlertMark();
    refreshMark();
    update();
}

// Hidden actions never count. A sub-menu counts only when its property is set and it has a marked
// entry of its own, checked recursively, so clearing the last leaf also clears every menu above
// it.
bool CMenu::isActionMarked(const QAction* action)
{
    if (!action || !action->isVisible())
        return false;
    if (action->property(ALERT_PROPERTY).toBool())
        return true;
    if (const auto* sub = qobject_cast<const CMenu*>(action->menu()))
        return sub->property(ALERT_PROPERTY).toBool() && sub->isAlertMark();
    return false;
}

bool CMenu::isAlertMark() const
{
    // With alerts off nothing is marked, so refreshMark then takes the mark off the menu's entry.
    if (!m_bAlertEnabled)
        return false;
    const QList<QAction*> items = actions();
    for (const QAction* action : items) {
        if (isActionMarked(action))
            return true;
    }
    return false;
}

// A loadable image file wins over the text. With neither an image nor text the result is a null
// pixmap, which every caller skips. Text is drawn at a pixel size equal to the height, in a pixmap
// as wide as its advance plus 2 px.
QPixmap CMenu::alertPixmap(int height) const
{
    if (!m_strAlertImage.isEmpty()) {
        QPixmap image(m_strAlertImage);
        if (!image.isNull())
            return image.scaledToHeight(height, Qt::SmoothTransformation);
    }
    if (m_strAlertText.isEmpty())
        return QPixmap();
    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(height);
    const int width = QFontMetrics(font).horizontalAdvance(m_strAlertText) + 2;
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setFont(font);
    painter.setPen(QColor(0xe0, 0x30, 0x30));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, m_strAlertText);
    return pixmap;
}

void CMenu::refreshMark()
{
    if (m_bDestroying)
        return;
    // m_bMarked holds the last applied state, so the many repeated calls (each action event, each
    // property change) change the entry only on a real flip and never save a marked title or icon
    // as the plain one.
    const bool marked = isAlertMark();
    if (marked == m_bMarked)
        return;
    m_bMarked = marked;
    QAction* entry = menuAction();
    // A menu bar shows an entry's icon instead of its title: there the mark follows the title.
    const bool inMenuBar = qobject_cast<QMenuBar*>(parentWidget()) != nullptr;
    if (marked) {
        if (inMenuBar) {
            // The plain title is kept so unmarking can restore it; it stays null until the first
            // mark, so unmarking a never-marked menu leaves the text alone.
            m_strPlainTitle = entry->text();
            if (!m_strAlertText.isEmpty())
                entry->setText(m_strPlainTitle + QLatin1Char(' ') + m_strAlertText);
        } else {
            m_plainIcon = entry->icon();
            const QPixmap mark = alertPixmap(12);
            if (!mark.isNull())
                entry->setIcon(QIcon(mark));
        }
    } else if (inMenuBar) {
        if (!m_strPlainTitle.isNull())
            entry->setText(m_strPlainTitle);
    } else {
        entry->setIcon(m_plainIcon);
    }
    // A parent CMenu connects to this signal in actionEvent and re-checks its own mark.
    emit sigAlertMark(marked);
}

void CMenu::paintEvent(QPaintEvent* event)
{
    // The base menu is drawn first so the marks land on top of the items.
    QMenu::paintEvent(event);
    if (!m_bAlertEnabled)
        return;
    QPainter painter(this);
    const QList<QAction*> items = actions();
    for (QAction* action : items) {
        if (!isActionMarked(action))
            continue;
        const QRect item = actionGeometry(action);
        // The mark is half the item's height but never below 8 px: a 30 px item gets a 15 px mark,
        // a 12 px item an 8 px one.
        const QPixmap mark = alertPixmap(qMax(8, item.height() / 2));
        if (mark.isNull())
            continue;
        // Right-aligned with the margin and centred vertically: item right edge 200, margin 10,
        // mark width 15 gives x = 175.
        const QPoint at(item.right() - m_nAlertRightMargin - mark.width(),
                        item.top() + (item.height() - mark.height()) / 2);
        painter.drawPixmap(at, mark);
    }
}

void CMenu::actionEvent(QActionEvent* event)
{
    QMenu::actionEvent(event);
    if (event->type() == QEvent::ActionAdded) {
        // The filter sees DynamicPropertyChange on the action, so setting ALERT_PROPERTY after the
        // action was added still re-marks and repaints.
        event->action()->installEventFilter(this);
        if (auto* sub = qobject_cast<CMenu*>(event->action()->menu()))
            connect(sub, &CMenu::sigAlertMark, this, [this] { refreshMark(); });
    } else if (event->type() == QEvent::ActionRemoved) {
        event->action()->removeEventFilter(this);
    }
    // Any added, removed or changed action may change whether an entry is marked.
    refreshMark();
}

bool CMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DynamicPropertyChange) {
        refreshMark();
        update();
    }
    // The event is only watched, never consumed.
    return QMenu::eventFilter(watched, event);
}
