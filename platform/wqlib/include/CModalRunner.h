#pragma once
#include "wqlib_global.h"

// Runs the program's modal dialogs, context menus and file choosers. A program runs them
// modally; a test installs an answer that plays the user's part (fills the dialog, presses
// its button, picks a menu item) without entering a modal loop.
#include <QFileDialog>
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
    // Returns the chosen path, or an empty text for a cancelled choice. folder is the start
    // folder, or the proposed file of a save.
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
    // QFileDialog::getSaveFileName (proposal: a file name or path), or the installed answer.
    static QString getSaveFileName(QWidget* parent, const QString& caption,
                                   const QString& proposal = QString(),
                                   const QString& filter = QString());
    // QFileDialog::getExistingDirectory, or the installed answer (which gets an empty filter).
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& folder = QString(),
                                        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // An empty function restores the modal behaviour.
    static void setDialogAnswer(DialogAnswer answer);
    static void setMenuAnswer(MenuAnswer answer);
    static void setFileAnswer(FileAnswer answer);
};
