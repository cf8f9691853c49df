// The cover flow's software renderer, probed pixel by pixel: an empty scene, the
// placeholder of an empty slide, opacity, the three reflection kinds, when the surface
// cache is emptied, and views or rays that would divide by zero.
#include "NelvoTest.h"
#include "PictureFlowSoftwareRenderer.h"

#include <QWidget>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

QImage solid(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One-pixel vertical stripes, black and white: sharp edges along the slide's width.
QImage stripes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return image;
}

QRgb mixed(QRgb c, QRgb bg, int b)
{
    return qRgb(qRed(c) * b / 256 + qRed(bg) * (256 - b) / 256,
                qGreen(c) * b / 256 + qGreen(bg) * (256 - b) / 256,
                qBlue(c) * b / 256 + qBlue(bg) * (256 - b) / 256);
}

class RenderHost : public QWidget
{
public:
    PictureFlowSoftwareRenderer* renderer = nullptr;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (renderer)
            renderer->paint();
    }
};

// A scene, a renderer and the widget it paints on, shown offscreen.
struct Stage {
    PictureFlowState state;
    RenderHost host;
    PictureFlowSoftwareRenderer renderer;

    Stage(QSize view, QSize slide, QRgb background,
          PictureFlow::ReflectionEffect effect = PictureFlow::eReflectionBlurred)
    {
        state.slideWidth = slide.width();
        state.slideHeight = slide.height();
        state.backgroundColor = background;
        state.reflectionEffect = effect;
        state.reposition();
        state.reset();
        renderer.state = &state;
        renderer.widget = &host;
        host.renderer = &renderer;
        host.resize(view);
        renderer.init();
    }
    void add(const QImage& image) { state.images.append(image.isNull() ? nullptr : new QImage(image)); }
    bool show()
    {
        host.show();
        return QTest::qWaitForWindowExposed(&host);
    }
    // Paints through the widget, as a paint event does.
    void paint(bool dirty = true)
    {
        renderer.dirty = dirty;
        host.repaint();
    }
    QRgb at(int x, int y) const { return renderer.buffer().pixel(x, y); }
};

} // namespace

class TestPictureFlowRenderer : public QObject
{
    Q_OBJECT
private slots:
    void emptySceneIsBackgroundOnly()
    {
        const QRgb bg = qRgb(10, 20, 30);
        Stage stage(QSize(200, 100), QSize(60, 40), bg);
        QVERIFY(stage.show());
        stage.paint();
        const QImage& buffer = stage.renderer.buffer();
        QCOMPARE(buffer.size(), QSize(200, 100));
        for (int y = 0; y < buffer.height(); ++y)
            for (int x = 0; x < buffer.width(); ++x)
                QCOMPARE(buffer.pixel(x, y), bg | kOpaque);
    }

    void emptySlideShowsThePlaceholder_data()
    {
        QTest::addColumn<bool>("nullPointer");
        QTest::newRow("null pointer") << true;
        QTest::newRow("null image") << false;
    }
    void emptySlideShowsThePlaceholder()
    {
        QFETCH(bool, nullPointer);
        const QRgb bg = qRgb(0, 0, 90);
        const int sw = 150, sh = 200, hofs = sh / 3;
        Stage stage(QSize(400, 300), QSize(sw, sh), bg, PictureFlow::eReflectionPlain);
        QVERIFY(stage.show());
        stage.state.images.append(nullPointer ? nullptr : new QImage);
        stage.paint();

        const QImage* surface = stage.renderer.surface(0);
        QVERIFY(surface);
        QCOMPARE(surface->size(), QSize(2 * sh, sw)); // transposed: one slide column a line
        // Slide point (x, y) lies on scan line x at point h/3 + y.
        auto slidePoint = [&](int x, int y) { return surface->pixel(hofs + y, x); };
        QCOMPARE(slidePoint(1, sh / 2), qRgb(64, 64, 64));      // the frame, 4 wide
        QCOMPARE(slidePoint(sw / 2, 1), qRgb(64, 64, 64));
        QVERIFY(qGray(slidePoint(8, 8)) < 30);                 // black at the gradient's start
        QVERIFY(qGray(slidePoint(sw - 8, sh - 8)) > 225);      // white at its end
        QCOMPARE(surface->pixel(0, sw / 2), bg | kOpaque);      // background above the slide
        QVERIFY(surface->pixel(sh + hofs, sw / 2) != (bg | kOpaque)); // with its reflection
        // Drawn in the middle of the view.
        QVERIFY(stage.at(200, 140) != (bg | kOpaque));
        // The same placeholder serves every empty slide.
        stage.state.images.append(nullptr);
        QCOMPARE(stage.renderer.surface(1), surface);
    }

    void opacityMixesWithTheBackground_data()
    {
        QTest::addColumn<int>("opacity");
        QTest::addColumn<QRgb>("expected");
        const QRgb c = qRgb(200, 100, 50);
        const QRgb bg = qRgb(0, 0, 255);
        QTest::newRow("opaque") << 256 << c;
        // 200/2, 100/2, 50/2 + 255/2: an even mix, each half truncated.
        QTest::newRow("half") << 128 << qRgb(100, 50, 152);
        QTest::newRow("a quarter") << 64 << mixed(c, bg, 64);
        QTest::newRow("not drawn") << 0 << bg;
    }
    void opacityMixesWithTheBackground()
    {
        QFETCH(int, opacity);
        QFETCH(QRgb, expected);
        Stage stage(QSize(300, 200), QSize(100, 80), qRgb(0, 0, 255), PictureFlow::eReflectionNone);
        QVERIFY(stage.show());
        stage.add(solid(QSize(100, 80), qRgb(200, 100, 50)));
        stage.state.centerSlot.opacity = opacity;
        stage.paint();
        QCOMPARE(stage.at(150, 90), expected | kOpaque);
        if (opacity == 0) {
            const QRect r = stage.renderer.renderSlide(stage.state.centerSlot, -1, -1);
            QCOMPARE(r.left(), 0);
            QCOMPARE(r.right(), -1);
            QVERIFY(r.isEmpty());
        }
    }

    void reflectionKinds()
    {
        const int w = 40, h = 30, hofs = h / 3, ht = h - hofs;
        const QRgb bg = qRgb(0, 0, 128);
        const QImage img = stripes(w, h);
        QScopedPointer<QImage> none(PictureFlowSoftwareRenderer::prepareSurface(
            &img, w, h, bg, PictureFlow::eReflectionNone));
        QScopedPointer<QImage> plain(PictureFlowSoftwareRenderer::prepareSurface(
            &img, w, h, bg, PictureFlow::eReflectionPlain));
        QScopedPointer<QImage> blurred(PictureFlowSoftwareRenderer::prepareSurface(
            &img, w, h, bg, PictureFlow::eReflectionBlurred));

        for (int x = 0; x < w; ++x) {
            for (int p = 0; p < hofs; ++p) // background above the image, in all three
                QCOMPARE(blurred->pixel(p, x), bg | kOpaque);
            for (int y = 0; y < h; ++y) { // the image itself stays sharp in all three
                QCOMPARE(none->pixel(hofs + y, x), img.pixel(x, y));
                QCOMPARE(plain->pixel(hofs + y, x), img.pixel(x, y));
                QCOMPARE(blurred->pixel(hofs + y, x), img.pixel(x, y));
            }
            for (int y = 0; y < ht; ++y) {
                QCOMPARE(none->pixel(h + hofs + y, x), bg | kOpaque);
                // The mirror image from the bottom row, fading from half strength.
                QCOMPARE(plain->pixel(h + hofs + y, x),
                         mixed(img.pixel(x, h - 1 - y), bg, 128 * (ht - y) / ht) | kOpaque);
            }
        }
        // Plain keeps the stripes' edges; the blur smooths them across scan lines.
        auto edge = [&](const QImage& s, int p) {
            return qAbs(qGray(s.pixel(p, 10)) - qGray(s.pixel(p, 11)));
        };
        const int p = h + hofs + 2;
        QVERIFY2(edge(*plain, p) > 80, qPrintable(QString::number(edge(*plain, p))));
        QVERIFY2(edge(*blurred, p) < edge(*plain, p) / 4, qPrintable(QString::number(edge(*blurred, p))));
    }

    void surfaceCacheIsEmptied_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("background colour") << "colour" << true;
        QTest::newRow("reflection effect") << "effect" << true;
        QTest::newRow("widget size") << "size" << true;
        // Surfaces made before keep their size until they are made again.
        QTest::newRow("slide size alone") << "slide" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void surfaceCacheIsEmptied()
    {
        QFETCH(QString, change);
        QFETCH(bool, emptied);
        Stage stage(QSize(400, 200), QSize(100, 80), qRgb(20, 20, 20));
        QVERIFY(stage.show());
        for (int i = 0; i < 3; ++i)
            stage.add(solid(QSize(100, 80), qRgb(50 * i, 200, 100)));
        stage.paint();
        QVERIFY(stage.renderer.cachedSurfaceCount() > 0);
        // Mark the cached surface: a surface made again has no mark.
        const QRgb mark = qRgb(1, 2, 3);
        stage.renderer.surface(0)->setPixel(0, 0, mark);

        if (change == "colour")
            stage.state.backgroundColor = qRgb(90, 10, 10);
        else if (change == "effect")
            stage.state.reflectionEffect = PictureFlow::eReflectionPlain;
        else if (change == "size")
            stage.host.resize(500, 220);
        else if (change == "slide")
            stage.state.slideWidth = 120;
        if (change == "colour" || change == "effect") {
            stage.paint(false); // a paint without a render: the cache is empty now
            QCOMPARE(stage.renderer.cachedSurfaceCount(), 0);
        }
        stage.paint();
        QCOMPARE(stage.renderer.surface(0)->pixel(0, 0) == mark, !emptied);
        if (change == "colour")
            QCOMPARE(stage.renderer.surface(0)->pixel(0, 0), qRgb(90, 10, 10) | kOpaque);
        if (change == "size") {
            QCOMPARE(stage.renderer.buffer().size(), QSize(500, 220));
            QCOMPARE(stage.renderer.rays().size(), 500);
        }
    }

    // The mend: surfaces are keyed by the image's content key, not its address, so a new
    // image at an address the old one had is not drawn with the old one's surface.
    void newPixelsAtTheSameAddressAreDrawn()
    {
        Stage stage(QSize(300, 200), QSize(100, 80), qRgb(0, 0, 0), PictureFlow::eReflectionNone);
        QVERIFY(stage.show());
        stage.add(solid(QSize(100, 80), qRgb(220, 0, 0)));
        stage.paint();
        QCOMPARE(stage.at(150, 90), qRgb(220, 0, 0));
        *stage.state.images[0] = solid(QSize(100, 80), qRgb(0, 220, 0));
        stage.paint();
        QCOMPARE(stage.at(150, 90), qRgb(0, 220, 0));
    }

    void raysAreAntisymmetric_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::newRow("even width") << QSize(300, 100);
        QTest::newRow("odd width") << QSize(301, 101);
    }
    void raysAreAntisymmetric()
    {
        QFETCH(QSize, view);
        Stage stage(view, QSize(60, 40), 0);
        const QVector<PFreal>& rays = stage.renderer.rays();
        const int w2 = (view.width() + 1) / 2;
        QCOMPARE(rays.size(), 2 * w2);
        for (int i = 0; i < w2; ++i)
            QCOMPARE(rays[w2 - 1 - i], -rays[w2 + i]);
        // The slope through the middle of the first column right of the centre.
        QCOMPARE(rays[w2], PFreal(512 / (2 * ((view.height() + 1) / 2))));
    }

    // The mend: a view without area renders nothing instead of dividing by zero.
    void viewWithoutAreaRendersNothing_data()
    {
        QTest::addColumn<QSize>("view");
        QTest::newRow("no width") << QSize(0, 100);
        QTest::newRow("no height") << QSize(100, 0);
        QTest::newRow("neither") << QSize(0, 0);
    }
    void viewWithoutAreaRendersNothing()
    {
        QFETCH(QSize, view);
        Stage stage(view, QSize(60, 40), qRgb(5, 5, 5));
        stage.add(solid(QSize(60, 40), qRgb(200, 0, 0)));
        stage.renderer.render();
        QVERIFY(stage.renderer.rays().isEmpty());
        QVERIFY(stage.renderer.renderSlide(stage.state.centerSlot, -1, -1).isEmpty());
        QVERIFY(!stage.renderer.dirty);
    }

    // The mend: a column whose ray runs along the slide (fk = 0) is skipped instead of
    // dividing by zero. With a view 53 high the ray of column 18 (slope -2493) equals
    // fixedDiv(fcos(-64), fsin(-64)), and a slide at x -150000 reaches that column.
    void columnAlongTheSlideIsSkipped()
    {
        const QRgb bg = qRgb(0, 0, 0);
        Stage stage(QSize(300, 53), QSize(150, 100), bg, PictureFlow::eReflectionNone);
        stage.add(solid(QSize(150, 100), qRgb(0, 200, 0)));
        stage.renderer.render(); // fills the buffer
        QCOMPARE(stage.renderer.rays()[18], fixedDiv(fcos(-64), fsin(-64)));

        SlideInfo slide;
        slide.imageIndex = 0;
        slide.tilt = -64;
        slide.x = -150000;
        slide.depth = 0;
        slide.opacity = 256;
        // No division by zero; the slide meets none of these rays, and that column stays empty.
        const QRect r = stage.renderer.renderSlide(slide, 0, 299);
        QVERIFY(r.isEmpty());
        for (int y = 0; y < 53; ++y)
            QCOMPARE(stage.at(18, y), bg | kOpaque);
    }
};

NELVO_TEST_MAIN(TestPictureFlowRenderer)
#include "tst_pictureflowrenderer.moc"
