#pragma once
#include "wqlib_global.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

// The pager under the library's lists: "<", a row of page numbers and ">".
//
// Pages count from 1. The previous and next buttons move the current page one step and
// then emit sigPrevPageClicked / sigNextPageClicked, so a receiver reads the page it must
// show from getCurrentPage(); they are disabled at the first and the last page. A page
// number pressed by the user becomes current and is carried by sigCurrentPageChanged.
// Changes made from code (setCurrentPage, UpdatePages) emit nothing.
class WQLIB_EXPORT VEXMultiPage : public QWidget
{
    Q_OBJECT
public:
    explicit VEXMultiPage(QWidget* parent = nullptr);

    // Page count; the current page is kept within 1..max(total, 1).
    void UpdatePages(int total);
    // Makes page (at least 1) current. The count may arrive later, so it does not bound
    // the page here; UpdatePages does.
    void setCurrentPage(int page);
    int getCurrentPage() const { return m_currentPage; }
    int getTotalPage() const { return m_totalPages; }

    // Test hooks: each plays a click on the real button, so a disabled one does nothing.
    void clickPrevious();
    void clickNext();
    // Clicks the number button of page; false when no such button is shown.
    bool clickPage(int page);
    // The page numbers on the number buttons, in order (0 stands for an ellipsis).
    QList<int> shownPageNumbers() const;

signals:
    void sigPrevPageClicked();
    void sigNextPageClicked();
    void sigCurrentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onPrevious();
    void onNext();
    void onNumber();
    void rebuild();

    // At most this many page numbers are shown; the rest collapse into ellipses.
    static constexpr int kMaxNumberButtons = 7;

    int m_currentPage = 1;
    int m_totalPages = 0;
    QPushButton* m_prev = nullptr;
    QPushButton* m_next = nullptr;
    QHBoxLayout* m_numbersLayout = nullptr;
    QList<QPushButton*> m_numberButtons;
};
