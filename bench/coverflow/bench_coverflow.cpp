// Times the cover flow's software renderer: every frame of whole moves (one slide on, two
// slides back, one slide back) with 10 slides of 454 x 243 and blurred reflections, at
// 1920 x 320 and 3840 x 640, and the preparation of a slide's surface. Each figure is
// printed with its ratio to a reference run in the same process: for a frame, one
// QPainter blit of a picture of the frame's size; for a surface, Qt's smooth scaling of
// the banner to the slide size, which the preparation includes.
// Target: at most 8 ms a frame at 1920 x 320.
// Usage: bench_coverflow [repeats of the moves]
#include "PictureFlowSoftwareRenderer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSlides = 10;
constexpr QSize kSlideSize(454, 243);
constexpr double kTargetMs = 8.0;

QImage banner(int i)
{
    // Banners arrive larger than the slide, with detail for the scaling and the blur.
    QImage image(kSlideSize * 2, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 150, 210));
    QPainter p(&image);
    p.setPen(QPen(Qt::white, 6));
    for (int x = 0; x < image.width(); x += 40)
        p.drawLine(x, 0, image.width() - x, image.height());
    QFont f = p.font();
    f.setPixelSize(120);
    p.setFont(f);
    p.drawText(image.rect(), Qt::AlignCenter, QString("Banner %1").arg(i + 1));
    return image;
}

struct Stats {
    double mean = 0;
    double max = 0;
    int count = 0;
};

Stats summarise(const std::vector<double>& ms)
{
    Stats s;
    s.count = int(ms.size());
    for (double v : ms)
        s.mean += v;
    s.mean /= std::max<size_t>(1, ms.size());
    s.max = ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end());
    return s;
}

double blitMs(QSize size, int repeats)
{
    QImage source(size, QImage::Format_RGB32);
    source.fill(Qt::darkGray);
    QImage target(size, QImage::Format_RGB32);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i) {
        QPainter p(&target);
        p.drawImage(QPoint(0, 0), source);
    }
    return timer.nsecsElapsed() / 1e6 / repeats;
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    std::vector<QImage> banners;
    for (int i = 0; i < kSlides; ++i)
        banners.push_back(banner(i));

    // Surface preparation, per slide.
    {
        std::vector<double> prep, scale;
        QElapsedTimer timer;
        for (int r = 0; r < repeats; ++r) {
            for (const QImage& b : banners) {
                timer.start();
                QImage* s = PictureFlowSoftwareRenderer::prepareSurface(
                    &b, kSlideSize.width(), kSlideSize.height(), qRgb(64, 64, 64),
                    PictureFlow::eReflectionBlurred);
                prep.push_back(timer.nsecsElapsed() / 1e6);
                delete s;
                timer.start();
                const QImage scaled = b.scaled(kSlideSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                scale.push_back(timer.nsecsElapsed() / 1e6);
                Q_UNUSED(scaled);
            }
        }
        const Stats p = summarise(prep);
        const Stats s = summarise(scale);
        std::printf("surface preparation, %d x %d slide from %d x %d, blurred reflection:\n",
                    kSlideSize.width(), kSlideSize.height(), kSlideSize.width() * 2, kSlideSize.height() * 2);
        std::printf("  %.3f ms per slide (max %.3f), reference smooth scale %.3f ms, ratio %.2f\n",
                    p.mean, p.max, s.mean, p.mean / s.mean);
    }

    bool within = true;
    for (const QSize view : {QSize(1920, 320), QSize(3840, 640)}) {
        PictureFlowState state;
        state.slideWidth = kSlideSize.width();
        state.slideHeight = kSlideSize.height();
        state.backgroundColor = qRgb(64, 64, 64);
        state.reflectionEffect = PictureFlow::eReflectionBlurred;
        for (const QImage& b : banners)
            state.images.append(new QImage(b));
        state.reposition();
        state.centerIndex = 4;
        state.reset();

        QWidget host;
        host.resize(view);
        PictureFlowSoftwareRenderer renderer;
        renderer.state = &state;
        renderer.widget = &host;
        renderer.init();
        renderer.render(); // prepares the visible surfaces once

        PictureFlowAnimator animator;
        animator.state = &state;
        animator.stop(4);

        std::vector<double> frames;
        QElapsedTimer timer;
        for (int r = 0; r < repeats; ++r) {
            for (const int target : {5, 3, 4}) { // one on, two back, one on
                animator.start(target);
                while (animator.tickTimer.isActive()) {
                    timer.start();
                    animator.update();
                    renderer.render();
                    frames.push_back(timer.nsecsElapsed() / 1e6);
                }
            }
        }
        const Stats f = summarise(frames);
        const double blit = blitMs(view, 50);
        const bool target = view.width() == 1920;
        if (target && f.mean > kTargetMs)
            within = false;
        std::printf("frames at %d x %d: %d frames, %.3f ms mean, %.3f ms max; reference blit %.3f ms, "
                    "ratio %.1f%s\n",
                    view.width(), view.height(), f.count, f.mean, f.max, blit, f.mean / blit,
                    target ? (f.mean <= kTargetMs ? "  [within 8 ms]" : "  [OVER 8 ms]") : "");
    }
    return within ? 0 : 1;
}
