/*
 * Runs a modal dialog or the open-file dialog, unless a replacement answer is installed; that
 * function then gives the result without showing anything. The answers are function-local statics
 * shared by every caller and stay in place until replaced.
 */
#include "ModalRunner.h"

#include <QDialog>
#include <QFileDialog>

namespace {
CModalRunner::DialogAnswer& dialogAnswer()
{
    static CModalRunner::DialogAnswer answer;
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
    // An answer that tests false counts as none, so setting an empty one brings back the real
    // dialog.
    if (dialogAnswer())
        return dialogAnswer()(dialog);
    return dialog.exec();
}

QString CModalRunner::getOpenFileName(QWidget* parent, const QString& caption,
                                      const QString& folder, const QString& filter)
{
    if (fileAnswer())
        return fileAnswer()(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

void CModalRunner::setDialogAnswer(DialogAnswer answer)
{
    dialogAnswer() = std::move(answer);
}

void CModalRunner::setFileAnswer(FileAnswer answer)
{
    fileAnswer() = std::move(answer);
}
