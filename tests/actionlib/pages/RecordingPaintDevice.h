/*
 * Engine's overrides append entries to the device's three public lists, so a test paints on the
 * device with a QPainter and then reads texts, pictures and fills. Entries accumulate across
 * paints until clear is called. Every position passes through the painter's current transform, so
 * entries are in device coordinates even after the painter was translated. Paths, polygons, lines,
 * ellipses and points are accepted and dropped, while images and tiled pixmaps are routed through
 * the pixmap override.
 */
#pragma once
// A paint device that records what a painter draws on it instead of rasterising: each
// text with its pen colour and box, each picture with its target rectangle and the colour
// at its centre, and each filled rectangle with its brush. Row painters are checked on it
// for what they draw and where, independently of fonts' pixels.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QTextItem>

class RecordingPaintDevice : public QPaintDevice
{
public:
    struct Text
    {
        QString text;
        QColor pen;
        // The point drawTextItem receives, mapped to device coordinates: where the text starts on
        // its baseline, not a corner of a box around it.
        QPointF baseline;
    };
    struct Picture
    {
        QRectF target;
        QColor centre; // the picture's own centre colour
    };
    struct Fill
    {
        QRectF rect;
        QBrush brush;
    };

    explicit RecordingPaintDevice(QSize size = QSize(800, 200))
        : m_engine(this)
        , m_size(size)
    {
    }

    // paintEngine is const, but QPainter drives the engine mutably. The engine is a member, so it
    // lives exactly as long as the device.
    QPaintEngine* paintEngine() const override { return const_cast<Engine*>(&m_engine); }

    QList<Text> texts;
    QList<Picture> pictures;
    QList<Fill> fills;

    QStringList textStrings() const
    {
        QStringList out;
        for (const Text& t : texts)
            out << t.text;
        return out;
    }
    void clear()
    {
        texts.clear();
        pictures.clear();
        fills.clear();
    }

protected:
    // Fixed 96 dpi and a pixel ratio of 1 keep text layout from depending on the screen the test
    // runs on. Millimetres follow from 96 dpi: 800 px gives 800 * 254 / 960 = 211 mm in integer
    // division.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return m_size.width() * 254 / 960;
        case PdmHeightMM: return m_size.height() * 254 / 960;
        case PdmNumColors: return 0x7fffffff;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt expects this metric as the ratio multiplied by its scale factor.
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(RecordingPaintDevice* device)
            : QPaintEngine(AllFeatures)
            , m_device(device)
        {
        }
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }

        void drawTextItem(const QPointF& p, const QTextItem& item) override
        {
            const QPointF mapped = painter()->transform().map(p);
            m_device->texts << RecordingPaintDevice::Text{item.text(), painter()->pen().color(), mapped};
        }
        void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
        {
            const QImage image = pm.toImage();
            // An invalid source rectangle, as the tiled case passes, means the whole image: for a
            // 40x40 picture, the centre is (19, 19).
            const QPoint centre = sr.isValid() ? sr.center().toPoint() : image.rect().center();
            // A null image yields an invalid QColor rather than a pixel read.
            const QColor colour = image.valid(centre) ? image.pixelColor(centre) : QColor();
            m_device->pictures << RecordingPaintDevice::Picture{painter()->transform().mapRect(r), colour};
        }
        void drawRects(const QRectF* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_device->fills << RecordingPaintDevice::Fill{painter()->transform().mapRect(rects[i]), painter()->brush()};
        }
        // The integer overload converts to QRectF, so both overloads feed the same list in the
        // same form.
        void drawRects(const QRect* rects, int count) override
        {
            for (int i = 0; i < count; ++i)
                m_device->fills << RecordingPaintDevice::Fill{painter()->transform().mapRect(QRectF(rects[i])), painter()->brush()};
        }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
        {
            // Conversion flags are ignored, and images are recorded exactly as pixmaps are.
            drawPixmap(r, QPixmap::fromImage(image), sr);
        }
        void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF&) override
        {
            drawPixmap(r, pm, QRectF());
        }

    private:
        RecordingPaintDevice* m_device;
    };

    Engine m_engine;
    QSize m_size;
};
