#pragma once
// The one line a list page shows over its list area while its current query has got no
// usable answer (no connection, an HTTP error, a reply that cannot be read), so that a
// failure never looks like an empty list. The next answer to the page's current query
// takes it away. It follows the client's signals itself; the page only tells it which
// request is its current one.
#include <QLabel>

#include <functional>

class QueryFailureNotice : public QLabel
{
    Q_OBJECT
public:
    // area: the list area the line lies over (its top edge, its whole width), also its
    // parent. currentRequest: the page's current request id.
    QueryFailureNotice(QWidget* area, std::function<int()> currentRequest);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onQueryFailed(int requestID);
    void onAnswered(int requestID);
    void place();

    std::function<int()> m_currentRequest;
};
