#include "WaveLayer.h"

#include "MP3Widget.h"

#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace {

const QColor kWaveBackground(51, 51, 51);
const QColor kWaveform(221, 141, 95);
// Points closer than this to a display edge count as on it.
const double kEdgeEpsilon = 1e-10;

} // namespace

WaveLayer::WaveLayer(MP3Widget* widget) : QObject(nullptr), m_pWidget(widget)
{
    m_wave.setParent(widget);
}

void WaveLayer::OnLoadMusic(QString strFilePath)
{
    const bool loaded = m_wave.LoadData(strFilePath.toUtf8());
    // A refused file leaves the music loaded before it, and so the flag, as they were.
    if (loaded)
        m_bLoaded = true;
    Constants::MP3Info info;
    // The file this load read: further loads may be queued behind it, each with its own.
    info.strMp3Path = strFilePath;
    info.nSeconds = m_wave.GetSeconds();
    info.nBPM = m_wave.GetTempo();
    emit SigMusicLoaded(loaded, info, m_wave.GetLoadBitRate());
}

void WaveLayer::OnReleaseMusic()
{
    m_wave.ReleaseData();
    m_bLoaded = false;
    emit SigMusicRelease(true);
}

void WaveLayer::DiscardLoaded()
{
    m_wave.ReleaseData();
    m_bLoaded = false;
}

void WaveLayer::DrawWaveBackGround(QPixmap* pixmap)
{
    if (!pixmap || pixmap->isNull())
        return;
    QPainter painter(pixmap);
    painter.fillRect(QRect(QPoint(0, 0), QPoint(pixmap->width() - 1, pixmap->height() - 1)),
                     kWaveBackground);
}

void WaveLayer::DrawWavePixmap(QPixmap* pixmap)
{
    if (pixmap)
        DrawWave(pixmap);
}

void WaveLayer::DrawWave(QPixmap* pixmap)
{
    const WavePoints& points = m_wave.GetSimplePoints();
    if (!m_pWidget || pixmap->isNull() || points.isEmpty())
        return;
    const int h = pixmap->height();
    QPainter painter(pixmap);
    painter.setPen(QPen(QBrush(Qt::red), 0));
    painter.drawLine(0, h / 2, m_pWidget->GetContentWidth(), h / 2);
    painter.setPen(QPen(QBrush(kWaveform), 0));

    const double start = std::trunc(m_pWidget->GetDisplayStartTime());
    const double end = std::trunc(m_pWidget->GetDisplayEndTime());
    const int step = qMax(1, m_pWidget->GetDrawInterval());
    const double s = m_pWidget->GetXScale();
    const double yFactor = double(h) / 65536;

    // The points are in time order: find the first step-th point after the display start
    // by bisection instead of walking the whole track before it.
    const int count = points.size();
    int lo = 0, hi = (count - 1) / step + 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (points.x(mid * step) * 1000 - start <= kEdgeEpsilon)
            lo = mid + 1;
        else
            hi = mid;
    }

    bool havePrevious = false;
    QPointF previous;
    for (qint64 k = qint64(lo) * step; k < count; k += step) {
        const double t = points.x(int(k)) * 1000;
        if (t - start <= kEdgeEpsilon)
            continue;
        if (t - end > kEdgeEpsilon)
            break;
        const QPointF current((t - start) * s, h / 2 + points.y(int(k)) * yFactor);
        if (!havePrevious) {
            previous = current;
            havePrevious = true;
            continue;
        }
        // Segments shorter than a pixel in both directions add nothing visible.
        if (std::fabs(current.x() - previous.x()) >= 1 || std::fabs(current.y() - previous.y()) >= 1) {
            painter.drawLine(current, previous);
            previous = current;
        }
    }
}
