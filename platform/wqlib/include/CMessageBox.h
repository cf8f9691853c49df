#pragma once
#include "wqlib_global.h"

#include <QImage>
#include <QList>
#include <QMessageBox>
#include <QRect>
#include <QString>
#include <functional>

// The program's message boxes. Normally modal; in test mode nothing is shown: the box is
// recorded and answered at once, so widgets can be tested without a modal loop. Every box
// wears one style of its own, whatever window it opens over.
class WQLIB_EXPORT CMessageBox
{
public:
    using StandardButton = QMessageBox::StandardButton;
    using StandardButtons = QMessageBox::StandardButtons;

    static StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                  StandardButtons buttons = QMessageBox::Ok,
                                  StandardButton defaultButton = QMessageBox::NoButton);
    static StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                   StandardButtons buttons = QMessageBox::Ok,
                                   StandardButton defaultButton = QMessageBox::NoButton);
    static StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                      StandardButtons buttons = QMessageBox::Ok,
                                      StandardButton defaultButton = QMessageBox::NoButton);
    static StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                   StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                   StandardButton defaultButton = QMessageBox::NoButton);

    // --- test mode -------------------------------------------------------------------
    struct Shown {
        QMessageBox::Icon icon;
        QString title;
        QString text;
        StandardButtons buttons;
        StandardButton defaultButton;
        StandardButton answer;
        // With rendering on (setRenderShown), the box as it would have shown over its
        // parent, and where its text and its buttons lie in that picture.
        QImage picture;
        QRect textRect;
        QList<QRect> buttonRects;
    };
    static void setTestMode(bool enabled);
    static bool isTestMode();
    // Answers the next boxes in order; with no scripted answer left a box is answered with
    // its default button, or with its first button when it has no default.
    static void scriptAnswers(const QList<StandardButton>& answers);
    // Test mode also builds each box (on the GUI thread), shows it without a modal loop and
    // keeps its picture in the record; off by default.
    static void setRenderShown(bool enabled);
    static QList<Shown> shown();
    static Shown lastShown();
    static void clearShown();

private:
    static StandardButton show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                               const QString& text, StandardButtons buttons,
                               StandardButton defaultButton);
};
