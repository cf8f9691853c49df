/*
 * Shows context menus and open-file dialogs, or, once an answer function is set, asks that
 * function instead and shows nothing, so a choice can be made without user input. The answers live
 * in function-local statics shared by every caller.
 */
#include "TimelineModalRunner.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>

namespace {
CTimelineModalRunner::MenuAnswer& menuAnswer()
{
    static CTimelineModalRunner::MenuAnswer answer;
    return answer;
}

CTimelineModalRunner::FileAnswer& fileAnswer()
{
    static CTimelineModalRunner::FileAnswer answer;
    return answer;
}
} // namespace

QAction* CTimelineModalRunner::execMenu(QMenu& menu, const QPoint& pos)
{
    if (!menuAnswer())
        return menu.exec(pos);
    QAction* chosen = menuAnswer()(menu);
    // A null, disabled or separator choice counts as no choice; any other choice is triggered as
    // if clicked.
    if (!chosen || !chosen->isEnabled() || chosen->isSeparator())
        return nullptr;
    chosen->trigger();
    return chosen;
}

QString CTimelineModalRunner::getOpenFileName(QWidget* parent, const QString& caption,
                                              const QString& folder, const QString& filter)
{
    if (fileAnswer())
        return fileAnswer()(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void CTimelineModalRunner::setMenuAnswer(MenuAnswer answer)
{
    menuAnswer() = std::move(answer);
}

void CTimelineModalRunner::setFileAnswer(FileAnswer answer)
{
    fileAnswer() = std::move(answer);
}
