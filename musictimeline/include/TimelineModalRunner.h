#pragma once
// Runs the music timeline's context menus and the music panel's file chooser. The program
// runs them modally; a test installs an answer that plays the user's part (picks a menu
// item, names a file) without entering a modal loop.
#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

class CTimelineModalRunner
{
public:
    // Returns the item the user picks, or null when the menu is dismissed.
    using MenuAnswer = std::function<QAction*(QMenu& menu)>;
    // Returns the chosen path, or an empty text for a cancelled choice.
    using FileAnswer = std::function<QString(const QString& caption, const QString& folder,
                                             const QString& filter)>;

    // menu.exec(pos), or the installed answer; an answered item is triggered as a real
    // choice would be (a disabled item cannot be chosen and counts as dismissed).
    static QAction* execMenu(QMenu& menu, const QPoint& pos);
    // QFileDialog::getOpenFileName, or the installed answer.
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& folder, const QString& filter);

    // An empty function restores the modal behaviour.
    static void setMenuAnswer(MenuAnswer answer);
    static void setFileAnswer(FileAnswer answer);
};
