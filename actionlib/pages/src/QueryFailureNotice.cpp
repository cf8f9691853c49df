/*
 * Shows a centred, wrapped notice across the top of its parent area when the update manager
 * reports a failed query for the request that currentRequest names at that moment. It hides the
 * notice once a page count, record count, favourites count or item arrives for that request.
 * Parent resizes are filtered so the notice keeps the area's width. Without g_actupdatemgr nothing
 * is connected and the notice stays hidden.
 */
#include "QueryFailureNotice.h"

#include "ActUpdateMangr.h"

#include <QEvent>

QueryFailureNotice::QueryFailureNotice(QWidget* area, std::function<int()> currentRequest)
    : QLabel(area)
    , m_currentRequest(std::move(currentRequest))
{
    setObjectName(QStringLiteral("labelQueryFailure"));
    setAlignment(Qt::AlignCenter);
    // A home section is narrower than the sentence: there it takes two lines.
    setWordWrap(true);
    setText(tr("The actions could not be loaded. Please try again later."));
    hide();
    area->installEventFilter(this);
    if (g_actupdatemgr) {
        connect(g_actupdatemgr, &CActUpdateMangr::SigQueryFailed, this, &QueryFailureNotice::onQueryFailed);
        connect(g_actupdatemgr, &CActUpdateMangr::SigTotalPage, this, &QueryFailureNotice::onAnswered);
        connect(g_actupdatemgr, &CActUpdateMangr::sigRecordCount, this, &QueryFailureNotice::onAnswered);
        connect(g_actupdatemgr, &CActUpdateMangr::SigTotalFavorites, this, &QueryFailureNotice::onAnswered);
        connect(g_actupdatemgr, &CActUpdateMangr::SigItemDate, this,
                [this](int requestID, const ActItemData&, int) { onAnswered(requestID); });
    }
}

void QueryFailureNotice::onQueryFailed(int requestID)
{
    // The id is read when the signal arrives, so failures of requests that have since been
    // replaced are ignored.
    if (requestID != m_currentRequest())
        return;
    place();
    show();
    raise();
}

void QueryFailureNotice::onAnswered(int requestID)
{
    if (requestID == m_currentRequest())
        hide();
}

void QueryFailureNotice::place()
{
    const QWidget* area = parentWidget();
    // The notice takes the full area width, and its height is the wrapped text height for that
    // width plus 16.
    setGeometry(0, 0, area->width(), heightForWidth(area->width()) + 16);
}

bool QueryFailureNotice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QLabel::eventFilter(watched, event);
}
