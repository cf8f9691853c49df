#pragma once
// Runs the editor's modal dialogs and file choosers. A program runs them modally; a test
// installs an answer that plays the user's part (fills the dialog, presses its button)
// without entering a modal loop.
#include <QString>

#include <functional>

class QDialog;
class QWidget;

class CModalRunner
{
public:
    // Gets the dialog ready to run; returns the dialog's result code.
    using DialogAnswer = std::function<int(QDialog& dialog)>;
    // Returns the chosen path, or an empty text for a cancelled choice.
    using FileAnswer = std::function<QString(const QString& caption, const QString& folder,
                                             const QString& filter)>;

    // dialog.exec(), or the installed answer.
    static int exec(QDialog& dialog);
    // QFileDialog::getOpenFileName, or the installed answer.
    static QString getOpenFileName(QWidget* parent, const QString& caption,
                                   const QString& folder = QString(),
                                   const QString& filter = QString());

    // An empty function restores the modal behaviour.
    static void setDialogAnswer(DialogAnswer answer);
    static void setFileAnswer(FileAnswer answer);
};
