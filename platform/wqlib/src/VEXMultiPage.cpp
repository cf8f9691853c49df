/*
 * A pager row made of previous and next buttons around a set of page-number buttons. The
 * page-number buttons are created on demand and then reused. The pager state is the current page
 * and the total page count. Every change goes through rebuild, which asks visibleNumbers which
 * pages to show and writes those numbers onto the buttons. Each button keeps its page in a dynamic
 * property, which the click handlers and the query methods read back. The click-style methods
 * press the real buttons, so they go through the same enable checks and signals as a user's click.
 */
#include "VEXMultiPage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

namespace {
// The property holds the page number for a number button, 0 for an ellipsis and -1 for a spare
// button that is hidden.
const char* const kPageProperty = "vexPage";

// The number buttons for the current page among total pages: the first and the last page
// always, a window around the current page, and 0 for each gap.
QList<int> visibleNumbers(int current, int total, int maxButtons)
{
    QList<int> numbers;
    if (total <= maxButtons) {
        for (int p = 1; p <= total; ++p)
            numbers << p;
        return numbers;
    }
    // Example with maxButtons 9, so window is 5. For current 10 of 20 pages, first is 8 and last
    // is 12, giving 1, 0, 8–12, 0, 20: nine entries. For current 19, last is first capped to 19
    // and first becomes 15, giving 1, 0, 15–19, 20.
    const int window = maxButtons - 4; // first, last and two possible ellipses
    int first = qMax(2, current - window / 2);
    int last = first + window - 1;
    if (last > total - 1) {
        last = total - 1;
        first = last - window + 1;
    }
    // Where a gap would hide a single page, show that page instead of an ellipsis.
    if (first == 3)
        first = 2;
    // Widening here never adds an entry, because the ellipsis it replaces is dropped. The list
    // therefore stays at most maxButtons long.
    if (last == total - 2)
        last = total - 1;
    numbers << 1;
    if (first > 2)
        numbers << 0;
    for (int p = first; p <= last; ++p)
        numbers << p;
    if (last < total - 1)
        numbers << 0;
    numbers << total;
    return numbers;
}
} // namespace

VEXMultiPage::VEXMultiPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXMultiPage"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_prev = new QPushButton(QStringLiteral("<"), this);
    m_prev->setObjectName(QStringLiteral("pbMultiPagePrev"));
    m_next = new QPushButton(QStringLiteral(">"), this);
    m_next->setObjectName(QStringLiteral("pbMultiPageNext"));
    for (QPushButton* b : {m_prev, m_next}) {
        b->setFixedSize(28, 24);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCursor(Qt::PointingHandCursor);
    }
    m_numbersLayout = new QHBoxLayout;
    m_numbersLayout->setSpacing(4);

    layout->addStretch(1);
    layout->addWidget(m_prev);
    layout->addLayout(m_numbersLayout);
    layout->addWidget(m_next);
    layout->addStretch(1);

    connect(m_prev, &QPushButton::clicked, this, &VEXMultiPage::onPrevious);
    connect(m_next, &QPushButton::clicked, this, &VEXMultiPage::onNext);

    setStyleSheet(QStringLiteral(
        "QPushButton { color: #d3d3d3; background: #3a3a3a; border: 1px solid #505050;"
        " border-radius: 3px; min-width: 24px; padding: 0 4px; }"
        "QPushButton:hover { background: #4b4b4b; }"
        "QPushButton:checked { background: #375171; color: #ffffff; border-color: #4a6d99; }"
        "QPushButton:disabled { color: #6a6a6a; background: #303030; }"));
    rebuild();
}

void VEXMultiPage::UpdatePages(int total)
{
    m_totalPages = qMax(0, total);
    // Using qMax(1, …) as the upper bound keeps qBound valid when there are no pages, and the
    // current page then stays 1.
    m_currentPage = qBound(1, m_currentPage, qMax(1, m_totalPages));
    rebuild();
}

void VEXMultiPage::setCurrentPage(int page)
{
    m_currentPage = qMax(1, page);
    rebuild();
}

void VEXMultiPage::clickPrevious()
{
    // click() does nothing on a disabled button, so this cannot go before page 1.
    m_prev->click();
}

void VEXMultiPage::clickNext()
{
    m_next->click();
}

bool VEXMultiPage::clickPage(int page)
{
    for (QPushButton* b : qAsConst(m_numberButtons)) {
        // The page > 0 test keeps ellipses (0) and spare buttons (-1) from being clicked.
        if (b->property(kPageProperty).toInt() == page && page > 0) {
            b->click();
            return true;
        }
    }
    return false;
}

QList<int> VEXMultiPage::shownPageNumbers() const
{
    QList<int> numbers;
    for (QPushButton* b : m_numberButtons) {
        const int page = b->property(kPageProperty).toInt();
        if (page >= 0) // -1: a spare button, hidden
            numbers << page;
    }
    return numbers;
}

void VEXMultiPage::paintEvent(QPaintEvent*)
{
    // Lets a style sheet give the pager a background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void VEXMultiPage::onPrevious()
{
    if (m_currentPage <= 1)
        return;
    --m_currentPage;
    rebuild();
    // The signal carries no page number; m_currentPage has already moved by one when it is
    // emitted.
    emit sigPrevPageClicked();
}

void VEXMultiPage::onNext()
{
    if (m_currentPage >= m_totalPages)
        return;
    ++m_currentPage;
    rebuild();
    emit sigNextPageClicked();
}

void VEXMultiPage::onNumber()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    // sender() is null when the slot is called directly; page 0 then makes it return early.
    const int page = button ? button->property(kPageProperty).toInt() : 0;
    if (page < 1 || page > m_totalPages)
        return;
    if (page == m_currentPage) {
        button->setChecked(true); // a checkable button unchecks itself on a click
        return;
    }
    m_currentPage = page;
    rebuild();
    // The signal is emitted after rebuild, so listeners see the buttons already updated.
    emit sigCurrentPageChanged(page);
}

void VEXMultiPage::rebuild()
{
    const QList<int> numbers = visibleNumbers(m_currentPage, m_totalPages, kMaxNumberButtons);
    // Reuse the buttons; the rebuild may run from one of their own click handlers.
    while (m_numberButtons.size() < numbers.size()) {
        // Buttons are only ever added, never deleted. With fewer pages, the extra ones are hidden
        // below instead.
        auto* b = new QPushButton(this);
        b->setObjectName(QStringLiteral("pbMultiPageNumber"));
        b->setFixedHeight(24);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, &VEXMultiPage::onNumber);
        m_numbersLayout->addWidget(b);
        m_numberButtons.append(b);
    }
    for (int i = 0; i < m_numberButtons.size(); ++i) {
        QPushButton* b = m_numberButtons[i];
        if (i >= numbers.size()) {
            b->hide();
            // Marking the button -1 keeps shownPageNumbers and clickPage from reading the stale
            // page it showed before.
            b->setProperty(kPageProperty, -1);
            continue;
        }
        const int page = numbers[i];
        b->setProperty(kPageProperty, page);
        b->setText(page > 0 ? QString::number(page) : QStringLiteral("..."));
        // Ellipsis buttons are disabled, so they cannot be clicked and do not fire onNumber.
        b->setEnabled(page > 0);
        b->setChecked(page == m_currentPage);
        b->setCursor(page > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
        b->show();
    }
    // With zero pages both arrows are disabled: the current page is 1, and 1 < 0 is false.
    m_prev->setEnabled(m_currentPage > 1);
    m_next->setEnabled(m_currentPage < m_totalPages);
}
