/*
 * Watching one window through an event filter, it acts on the first paint alone, setting a flag
 * and queueing a quit, and never swallows an event, so that paint still completes.
 */
#pragma once
// Ends the event loop right after the watched window's first paint.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

class FirstPaintQuit : public QObject
{
public:
    explicit FirstPaintQuit(QWidget* window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            // A zero-delay timer makes the quit run after this paint has been handled.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_painted = false;
};
