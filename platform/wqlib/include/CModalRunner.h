#pragma once
#include "wqlib_global.h"

// Runs the program's modal dialogs, context menus and file choosers. A program runs them
// modally; a test installs an answer that plays the user's part (fills the dialog, presses
// its button, picks a menu item) without entering a modal loop.
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QDialog;
class QMenu;
class QWidget;

class WQLIB_EXPORT CModalRunner
{
public:
    // Gets the dialog ready to run; returns the dialog's result code.
    using DialogAnswer = std::function<int(QDialog& dialog)>;
    // Returns the item the user picks, or null when the menu is dismissed.
    using MenuAnswer = std::function<QAction*(QMenu& menu)>;
    // Returns the chosen path, or an empty text for a cancelled choice.
    using FileAnswer = std::function<QString(const QString& caption, const QString& folder,
                                             const QString& filter)>;

    // dialog.exec(), or the installed answer.
    static int exec(QDialog& dialog);
    // menu.exec(pos), or the installed answer; an answered item is triggered as a real
    // choice would be (a disabled item cannot be chosen and counts as dismissed).
    static QAction* execMenu(QMenu& menu, const QPoint& pos);
    // QFileDialog::getOpenFileName, or the installed answer.
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& folder = QString(),
                                   const QString& filter = QString());

    // An empty function restores the modal behaviour.
    static void setDialogAnswer(DialogAnswer answer);
    static void setMenuAnswer(MenuAnswer answer);
    static void setFileAnswer(FileAnswer answer);
};
