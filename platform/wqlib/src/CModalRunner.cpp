/*
 * Routes modal dialogs, popup menus and file dialogs through replaceable answer functions so tests
 * can answer them without a user; with no answer set, each call falls through to the real Qt call.
 * Answers live in function-local statics, are set through the setters, and stay until an empty
 * function replaces them.
 */
#include "CModalRunner.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>

namespace {
CModalRunner::DialogAnswer& dialogAnswer()
{
    static CModalRunner::DialogAnswer answer;
    return answer;
}

CModalRunner::MenuAnswer& menuAnswer()
{
    static CModalRunner::MenuAnswer answer;
    return answer;
}

CModalRunner::FileAnswer& fileAnswer()
{
    static CModalRunner::FileAnswer answer;
    return answer;
}
} // namespace

int CModalRunner::exec(QDialog& dialog)
{
    if (dialogAnswer())
        return dialogAnswer()(dialog);
    return dialog.exec();
}

QAction* CModalRunner::execMenu(QMenu& menu, const QPoint& pos)
{
    if (!menuAnswer())
        return menu.exec(pos);
    QAction* chosen = menuAnswer()(menu);
    // A null, disabled or separator choice triggers nothing and returns null, as a user could not
    // pick it; a valid one is triggered as a click would.
    if (!chosen || !chosen->isEnabled() || chosen->isSeparator())
        return nullptr;
    chosen->trigger();
    return chosen;
}

QString CModalRunner::getOpenFileName(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter)
{
    if (fileAnswer())
        return fileAnswer()(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

QString CModalRunner::getSaveFileName(QWidget* parent, const QString& caption,
                                      const QString& proposal, const QString& filter)
{
    if (fileAnswer())
        return fileAnswer()(caption, proposal, filter);
    return QFileDialog::getSaveFileName(parent, caption, proposal, filter);
}

QString CModalRunner::getExistingDirectory(QWidget* parent, const QString& caption,
                                           const QString& folder, QFileDialog::Options options)
{
    // One file answer serves all three file calls; for a folder it gets an empty filter.
    if (fileAnswer())
        return fileAnswer()(caption, folder, QString());
    return QFileDialog::getExistingDirectory(parent, caption, folder, options);
}

void CModalRunner::setDialogAnswer(DialogAnswer answer)
{
    dialogAnswer() = std::move(answer);
}

void CModalRunner::setMenuAnswer(MenuAnswer answer)
{
    menuAnswer() = std::move(answer);
}

void CModalRunner::setFileAnswer(FileAnswer answer)
{
    fileAnswer() = std::move(answer);
}
