/*
 * A push button whose icon is the current frame of an animated file. setMovie(file) makes or
 * reuses a QMovie and starts it, each frame change redraws the icon through onIconChged, and
 * setMovie(bool) starts or stops the movie already set.
 */
#include "MovieButton.h"

#include <QIcon>
#include <QMovie>
#include <QPainter>
#include <QPixmap>

MovieButton::MovieButton(QWidget* parent)
    : QPushButton(parent)
{
}

MovieButton::~MovieButton()
{
    delete m_pMovie;
}

void MovieButton::setMovie(const QString& file)
{
    // The same file with a live movie reuses it and only restarts it if stopped. Another file
    // deletes the old movie first.
    const bool otherFile = file != m_strMovie;
    if (otherFile && m_pMovie) {
        delete m_pMovie;
        m_pMovie = nullptr;
    }
    if (otherFile || !m_pMovie) {
        m_strMovie = file;
        m_pMovie = new QMovie(file, QByteArray(), this);
        connect(m_pMovie, &QMovie::frameChanged, this, &MovieButton::onIconChged);
    }
    if (m_pMovie->state() != QMovie::Running)
        m_pMovie->start();
}

void MovieButton::setMovie(bool run)
{
    if (!m_pMovie)
        return;
    if (run && m_pMovie->state() != QMovie::Running)
        m_pMovie->start();
    else if (!run && m_pMovie->state() == QMovie::Running)
        m_pMovie->stop();
}

void MovieButton::onIconChged(int frame)
{
    Q_UNUSED(frame);
    const QPixmap current = m_pMovie->currentPixmap();
    // Every frame of every animated button is drawn at the size the first button had when
    // it showed its first frame.
    static const int iconWidth = rect().width();
    static const int iconHeight = rect().height();
    QPixmap canvas(iconWidth, iconHeight);
    canvas.fill(Qt::transparent);
    // A null frame leaves the canvas transparent, so the icon goes blank instead of keeping the
    // last frame.
    if (!canvas.isNull() && !current.isNull()) {
        QPainter painter(&canvas);
        painter.drawPixmap(0, 0, current.scaled(iconWidth, iconHeight, Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation));
    }
    setIcon(QIcon(canvas));
}
