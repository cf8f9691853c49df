/*
 * Draws the flow's current layout into an RGB32 buffer the size of the widget, then paints that
 * buffer. Each slide is first turned into a cached surface. The surface is scaled to the slide
 * size and transposed so that a slide column is one scan line, with a mirrored, optionally blurred
 * reflection below it. Rendering casts one precomputed ray per buffer column at each slide's
 * tilted plane and picks the surface column it hits. It then steps up and down from the horizon,
 * two pixels at a time. The centre slide is drawn first, then the side slides outward, each
 * limited to columns beyond what is already drawn.
 */
#include "PictureFlowSoftwareRenderer.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

// value x b / 256 + background x (256 - b) / 256 per channel, the fourth byte 255.
inline QRgb mix(QRgb c, QRgb bg, int b)
{
    // E.g. b = 128 gives an even mix, and b = 256 gives c unchanged because nb is 0.
    const int nb = 256 - b;
    return qRgb(qRed(c) * b / 256 + qRed(bg) * nb / 256, qGreen(c) * b / 256 + qGreen(bg) * nb / 256,
                qBlue(c) * b / 256 + qBlue(bg) * nb / 256);
}

// One sweep of the exponential smoothing filter over count points, stride apart.
inline void smoothSweep(QRgb* p, int count, int stride)
{
    // Channels carry four fraction bits, and each point moves halfway from the running value. From
    // 0 towards 255 the sum goes from 0 to 2040 and is written as 127. The first point and every
    // alpha byte stay as they were.
    if (count <= 0)
        return;
    int rs = qRed(*p) << 4;
    int gs = qGreen(*p) << 4;
    int bs = qBlue(*p) << 4;
    for (int i = 1; i < count; ++i) {
        p += stride;
        rs += ((qRed(*p) << 4) - rs) >> 1;
        gs += ((qGreen(*p) << 4) - gs) >> 1;
        bs += ((qBlue(*p) << 4) - bs) >> 1;
        *p = (*p & 0xff000000u) | (QRgb(rs >> 4) << 16) | (QRgb(gs >> 4) << 8) | QRgb(bs >> 4);
    }
}

// Slide column x becomes scan line x, the image standing h/3 points below its start.
void copyTransposed(const QImage& img, QImage& result, int w, int h)
{
    // The third left above the image matches hofs in prepareSurface, and the reflection follows
    // the image.
    const int hofs = h / 3;
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x)
            reinterpret_cast<QRgb*>(result.scanLine(x))[hofs + y] = src[x];
    }
}

} // namespace

PictureFlowSoftwareRenderer::PictureFlowSoftwareRenderer()
{
    // Each surface costs 1, so at most 100 surfaces stay cached.
    m_surfaceCache.setMaxCost(100);
}

PictureFlowSoftwareRenderer::~PictureFlowSoftwareRenderer()
{
    emptySurfaceCache();
    m_buffer = QImage();
    delete m_placeholder;
}

void PictureFlowSoftwareRenderer::emptySurfaceCache()
{
    m_surfaceCache.clear();
    m_surfaceSources.clear();
}

void PictureFlowSoftwareRenderer::init()
{
    if (!widget)
        return;
    emptySurfaceCache();
    delete m_placeholder; // made again, at the new size, when needed
    m_placeholder = nullptr;

    m_size = widget->size();
    m_buffer = QImage(m_size, QImage::Format_RGB32);
    m_buffer.fill(m_bgcolor | kOpaque);

    m_rays.clear();
    const int w = m_size.width();
    const int h = m_size.height();
    if (w > 0 && h > 0) { // a view without area has no rays and renders nothing
        // The rays mirror about the middle; there are 2 * w2 of them, which is one more than w
        // when w is odd.
        const int w2 = (w + 1) / 2;
        const int h2 = (h + 1) / 2;
        m_rays.resize(2 * w2);
        for (int i = 0; i < w2; ++i) {
            // Column i from the middle gets (512 + 1024 i) / (2 h2), so the slopes grow by 1024
            // over 2 h2 per column, offset by half a step.
            const PFreal g = (512 + PFreal(1024) * i) / (2 * h2);
            m_rays[w2 - 1 - i] = -g;
            m_rays[w2 + i] = g;
        }
    }
    dirty = true;
}

void PictureFlowSoftwareRenderer::paint()
{
    if (!widget)
        return;
    if (widget->size() != m_size)
        init();
    if (state) {
        // Surfaces have the background and the reflection baked in, so a change to either drops
        // them all.
        if (state->backgroundColor != m_bgcolor) {
            m_bgcolor = state->backgroundColor;
            emptySurfaceCache();
        }
        if (int(state->reflectionEffect) != m_effect) {
            m_effect = int(state->reflectionEffect);
            emptySurfaceCache();
        }
    }
    if (dirty)
        render();
    QPainter painter(widget);
    painter.drawImage(QPoint(0, 0), m_buffer);
}

void PictureFlowSoftwareRenderer::render()
{
    if (!state) {
        dirty = false;
        return;
    }
    m_buffer.fill(state->backgroundColor | kOpaque);
    // Slides are drawn only when the buffer is non-empty and there is a ray for each column;
    // otherwise only the background shows.
    if (m_buffer.width() > 0 && m_buffer.height() > 0 && m_rays.size() >= m_buffer.width())
        renderSlides();
    dirty = false;
}

void PictureFlowSoftwareRenderer::renderSlides()
{
    // Bounds -1, -1 give the centre slide the whole width, and its drawn span c1..c2 then limits
    // the side slides.
    const QRect r = renderSlide(state->centerSlot, -1, -1);
    int c1 = r.left();
    int c2 = r.right();

    // Each side slide, nearest first, may fill only the columns outside everything drawn so far,
    // so nearer slides cover farther ones.
    for (const SlideInfo& slot : qAsConst(state->leftSlots)) {
        const QRect rs = renderSlide(slot, 0, c1 - 1);
        if (!rs.isEmpty())
            c1 = rs.left();
    }
    for (const SlideInfo& slot : qAsConst(state->rightSlots)) {
        const QRect rs = renderSlide(slot, c2 + 1, m_buffer.width());
        if (!rs.isEmpty())
            c2 = rs.right();
    }
}

QRect PictureFlowSoftwareRenderer::renderSlide(const SlideInfo& slide, int col1, int col2)
{
    const int blend = slide.opacity;
    if (!blend)
        return QRect();
    const QImage* src = surface(slide.imageIndex);
    if (!src)
        return QRect();

    const int sw = src->height(); // the slide width
    const int sh = src->width();  // twice the slide height
    const int w = m_buffer.width();
    const int h = m_buffer.height();
    if (w <= 0 || h <= 0 || m_rays.size() < w)
        return QRect();

    // Negative bounds mean the buffer's edge: col1 -1 becomes 0 and col2 -1 becomes w - 1.
    if (col1 > col2)
        std::swap(col1, col2);
    col1 = col1 >= 0 ? col1 : 0;
    col2 = col2 >= 0 ? col2 : w - 1;
    col1 = qMin(col1, w - 1);
    col2 = qMin(col2, w - 1);

    // The eye stands one buffer height in front of the centre plane.
    const PFreal distance = PFreal(h) * PFREAL_ONE;
    const PFreal sdx = fcos(slide.tilt);
    const PFreal sdy = fsin(slide.tilt);
    // xs, ys is the slide's starting edge, half a slide width back along its tilt from its centre.
    const PFreal xs = slide.x - state->slideWidth * sdx / 2;
    const PFreal ys = slide.depth - state->slideWidth * sdy / 2;
    const PFreal edgeDepth = distance + ys;
    if (edgeDepth == 0 || sdx == 0) // a slide edge in the eye, or seen edge-on: no area
        return QRect();
    // Projects that edge onto a buffer column, floored at 0. No column left of it is tried, and an
    // edge at or past the right border shows nothing.
    const int xi = int(qMax<PFreal>(0, (PFreal(w) * 512 + fixedDiv(xs * h, edgeDepth)) >> PFREAL_SHIFT));
    if (xi >= w)
        return QRect();

    QRect rect;
    rect.setLeft(xi);
    rect.setTop(0);
    // Right -1 keeps the rect empty until a column is drawn, which renderSlides checks with
    // isEmpty.
    rect.setRight(-1);
    rect.setBottom(h - 1);
    bool drawn = false;

    QRgb* bits = reinterpret_cast<QRgb*>(m_buffer.bits());
    const int stride = m_buffer.bytesPerLine() / int(sizeof(QRgb));
    const QRgb bg = m_bgcolor;

    for (int x = qMax(xi, col1); x <= col2; ++x) {
        PFreal hity = 0;
        if (sdy) {
            // Meets the ray of column x with the tilted slide plane; hity is the depth of the hit
            // relative to the centre plane.
            const PFreal fk = m_rays[x] - fixedDiv(sdx, sdy);
            if (fk == 0) // the ray runs along the slide and never meets it
                continue;
            hity = -fixedDiv(m_rays[x] * h - slide.x + slide.depth * sdx / sdy, fk);
        }
        const PFreal dist = distance + hity;
        if (dist < 0)
            continue;
        const PFreal hitx = fixedMul(dist, m_rays[x]);
        // The hit's offset from the slide centre along its tilt, moved so it counts from the
        // slide's edge.
        const PFreal column = sw / 2 + (fixedDiv(hitx - slide.x, sdx) >> PFREAL_SHIFT);
        if (column >= sw)
            break; // no later column can hit the slide
        if (column < 0)
            continue;

        rect.setRight(x);
        if (!drawn)
            rect.setLeft(x);
        drawn = true;

        // Starts on the rows either side of the middle and works outward. p1 and p2 read outward
        // from the surface's middle in the same way, at dy per row, so nearer hits give taller
        // columns.
        int y1 = h / 2;
        int y2 = y1 + 1;
        QRgb* pixel1 = bits + y1 * stride + x;
        QRgb* pixel2 = pixel1 + stride;
        const PFreal dy = dist / h;
        PFreal p1 = PFreal(sh / 2) * PFREAL_ONE - dy / 2;
        PFreal p2 = PFreal(sh / 2) * PFREAL_ONE + dy / 2;
        const QRgb* ptr = reinterpret_cast<const QRgb*>(src->constScanLine(int(column)));

        // Two points a step, outwards from the horizon, while both stay in view and in the
        // surface.
        auto drawColumn = [&](auto point) {
            while (y1 >= 0 && y2 < h && p1 >= 0 && (p2 >> PFREAL_SHIFT) < sh) {
                *pixel1 = point(ptr[p1 >> PFREAL_SHIFT]);
                *pixel2 = point(ptr[p2 >> PFREAL_SHIFT]);
                p1 -= dy;
                p2 += dy;
                y1--;
                y2++;
                pixel1 -= stride;
                pixel2 += stride;
            }
        };
        // Opacity 256 copies the pixels; lower values mix each pixel with the background.
        if (blend == 256)
            drawColumn([](QRgb c) { return c; });
        else
            drawColumn([bg, blend](QRgb c) { return mix(c, bg, blend); });
    }
    return rect;
}

QImage* PictureFlowSoftwareRenderer::surface(int slideIndex)
{
    if (!state || slideIndex < 0 || slideIndex >= state->images.count())
        return nullptr;

    const QImage* img = state->images.at(slideIndex);
    // A missing or null image gets the shared placeholder, and any cached surface for that index
    // is dropped.
    if (!img || img->isNull()) {
        m_surfaceCache.remove(slideIndex);
        m_surfaceSources.remove(slideIndex);
        if (!m_placeholder) {
            const int sw = state->slideWidth;
            const int sh = state->slideHeight;
            // Negative slide sizes clamp to 0. A null target still goes to prepareSurface, which
            // then leaves its surface plain background.
            QImage target(qMax(0, sw), qMax(0, sh), QImage::Format_RGB32);
            if (!target.isNull()) {
                QPainter painter(&target);
                QLinearGradient gradient(QPoint(sw * 4 / 10, 0), QPoint(sw * 6 / 10, sh));
                gradient.setColorAt(0, Qt::black);
                gradient.setColorAt(1, Qt::white);
                painter.fillRect(0, 0, sw, sh, QBrush(gradient));
                painter.setPen(QPen(QColor(64, 64, 64), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(2, 2, sw - 3, sh - 3);
            }
            m_placeholder = prepareSurface(&target, sw, sh, m_bgcolor, state->reflectionEffect);
        }
        return m_placeholder;
    }

    // A different image in the slot has a different cacheKey, so its surface is rebuilt even if
    // QCache still holds the old one; an evicted entry is rebuilt too.
    const qint64 key = img->cacheKey();
    const auto source = m_surfaceSources.constFind(slideIndex);
    if (source != m_surfaceSources.constEnd() && source.value() == key) {
        if (QImage* cached = m_surfaceCache.object(slideIndex))
            return cached;
    }
    QImage* s = prepareSurface(img, state->slideWidth, state->slideHeight, m_bgcolor,
                               state->reflectionEffect);
    m_surfaceCache.insert(slideIndex, s, 1);
    m_surfaceSources[slideIndex] = key;
    return s;
}

QImage* PictureFlowSoftwareRenderer::prepareSurface(const QImage* slideImage, int w, int h,
                                                    QRgb bgcolor,
                                                    PictureFlow::ReflectionEffect effect)
{
    w = qMax(0, w);
    h = qMax(0, h);
    // Aspect ratio is ignored, so each slide is stretched to the full slide size.
    const QImage img = slideImage->scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB32);
    // The surface is transposed, 2h wide by w tall, so scan line x is slide column x with the
    // image and the reflection stacked along it.
    auto* result = new QImage(2 * h, w, QImage::Format_RGB32);
    result->fill(bgcolor | kOpaque);
    if (img.width() != w || img.height() != h || result->isNull())
        return result;

    const int hofs = h / 3;
    copyTransposed(img, *result, w, h);

    if (effect != PictureFlow::eReflectionNone) {
        // The mirror image, from half strength fading towards the bottom.
        const int ht = h - hofs;
        for (int x = 0; x < w; ++x) {
            QRgb* line = reinterpret_cast<QRgb*>(result->scanLine(x));
            for (int y = 0; y < ht; ++y) {
                const QRgb color = reinterpret_cast<const QRgb*>(img.constScanLine(img.height() - 1 - y))[x];
                // Row y of the reflection mirrors image row h-1-y, with its weight falling from
                // 128. E.g. h = 300 gives hofs 100 and ht 200, and row 100 gets 64.
                line[h + hofs + y] = mix(color, bgcolor, 128 * (ht - y) / ht);
            }
        }
    }

    if (effect == PictureFlow::eReflectionBlurred) {
        // The second half of each scan line, h to 2h - 1, clipped to the surface.
        const QRect r = QRect(QPoint(h, 0), QPoint(2 * h - 1, w - 1)) & result->rect();
        const int r1 = r.top(), r2 = r.bottom(), c1 = r.left(), c2 = r.right();
        const int rows = r2 - r1 + 1;
        const int cols = c2 - c1 + 1;
        const int stride = result->bytesPerLine() / int(sizeof(QRgb));
        QRgb* bits = reinterpret_cast<QRgb*>(result->bits());
        auto at = [&](int row, int col) { return bits + row * stride + col; };
        // Two passes, each sweeping in all four directions, so the smoothing does not lean one
        // way.
        for (int pass = 0; pass < 2; ++pass) {
            for (int col = c1; col <= c2; ++col)
                smoothSweep(at(r1, col), rows, stride);   // down
            for (int row = r1; row <= r2; ++row)
                smoothSweep(at(row, c1), cols, 1);        // right
            for (int col = c1; col <= c2; ++col)
                smoothSweep(at(r2, col), rows, -stride);  // up
            for (int row = r1; row <= r2; ++row)
                smoothSweep(at(row, c2), cols, -1);       // left
        }
        // The blur reached into the image's lower third: only the reflection stays blurred.
        copyTransposed(img, *result, w, h);
    }
    return result;
}
