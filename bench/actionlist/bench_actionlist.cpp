// Times a column of action rows with 10,000 real thumbnail files (120 x 120 PNG pictures,
// one per action):
//   - filling: addItemData of 1,000 and of 10,000 rows into a shown list, as milliseconds
//     per 1,000 rows and as a ratio to a plain QTableWidget given the same rows in the same
//     run; filling stays linear when the second is within 2x of the first;
//   - painting while scrolling: the list's viewport painted at every scroll step through all
//     rows, first with the thumbnails not yet decoded, then again, each frame's paint against
//     the same frames painted with the decoded-picture cache switched off, and against one
//     blit of a viewport-sized picture. Target: at most 16 ms a frame. The scroll step
//     before each paint is timed apart: the view moves every row's check box then.
// Usage: bench_actionlist [rows, default 10000]
#include "ActionLibResources.h"
#include "IActionListItemPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetFrameMs = 16.0;

struct Stats {
    double mean = 0;
    double p99 = 0;
    double max = 0;
};

Stats summarise(std::vector<double> ms)
{
    Stats s;
    if (ms.empty())
        return s;
    for (double v : ms)
        s.mean += v;
    s.mean /= ms.size();
    std::sort(ms.begin(), ms.end());
    s.p99 = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.99))];
    s.max = ms.back();
    return s;
}

// A thumbnail as the service serves them: a picture with some detail to decode.
QImage thumbnail(int i)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((i * 37) % 360, 150, 200));
    QPainter p(&image);
    p.setPen(QPen(QColor::fromHsv((i * 91) % 360, 200, 120), 5));
    for (int k = 0; k < 6; ++k)
        p.drawEllipse(QPoint(60, 60), 10 + k * 9, 8 + ((i + k) % 7) * 7);
    return image;
}

ActItemData action(int i, const QString& folder)
{
    ActItemData item;
    item.actionId = i + 1;
    item.actionName = QStringLiteral("Action number %1").arg(i + 1);
    item.actionDesciber = QStringLiteral("A description of action %1 that runs on").arg(i + 1);
    item.schemeName = i % 3 == 0 ? QStringLiteral("Summer") : QString();
    item.actionHeadUrl = QStringLiteral("%1/%2.png").arg(folder).arg(i + 1);
    item.actionCollectTime = i % 97;
    item.actionDownloadTime = i * 13;
    item.actionCommentTime = i % 31;
    item.actionDate = QStringLiteral("2017-03-04 05:06:07");
    return item;
}

double fillMsPer1000(int rows, const std::vector<ActItemData>& items)
{
    IActionListItemPreview list;
    list.resize(406, 646);
    list.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i)
        list.addItemData(items[size_t(i)]);
    // The table lays its rows out once the event loop runs again.
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6 / rows * 1000.0;
}

// The anchor of filling, in the same run: the same rows given to a plain QTableWidget of the
// list's size in one go - three items each, the action's record on the middle one, as the
// list adds them - without the list's check boxes, row painter, row sizing and column
// fitting. (A plain table given a check box per row grows quadratically.)
double plainFillMsPer1000(int rows, const std::vector<ActItemData>& items)
{
    QTableWidget table(0, 3);
    table.resize(406, 646);
    table.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    table.setRowCount(rows);
    for (int i = 0; i < rows; ++i) {
        table.setItem(i, 0, new QTableWidgetItem);
        auto* action = new QTableWidgetItem(items[size_t(i)].actionName);
        action->setData(Qt::UserRole, QVariant::fromValue(items[size_t(i)]));
        table.setItem(i, 1, action);
        table.setItem(i, 2, new QTableWidgetItem);
    }
    QApplication::processEvents();
    return timer.nsecsElapsed() / 1e6 / rows * 1000.0;
}

struct Frames {
    std::vector<double> paint;  // the viewport painted
    std::vector<double> scroll; // the scroll step before it (the view moves its cell widgets)
};

// Scrolls from the top to the bottom, step rows at a time, painting the viewport at each step.
Frames scrollFrames(QTableWidget* table, int step)
{
    QWidget* viewport = table->viewport();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = table->verticalScrollBar();
    Frames frames;
    QElapsedTimer timer;
    for (int value = 0; value <= bar->maximum(); value += step) {
        timer.start();
        bar->setValue(value);
        frames.scroll.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        viewport->render(&frame);
        frames.paint.push_back(timer.nsecsElapsed() / 1e6);
    }
    return frames;
}

double blitMs(QSize size, int repeats)
{
    QImage source(size, QImage::Format_ARGB32_Premultiplied);
    source.fill(Qt::darkGray);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repeats; ++i) {
        QPainter p(&target);
        p.drawImage(QPoint(0, 0), source);
    }
    return timer.nsecsElapsed() / 1e6 / repeats;
}

void printFrames(const char* what, const Frames& frames, const Stats& reference)
{
    const Stats paint = summarise(frames.paint);
    const Stats scroll = summarise(frames.scroll);
    std::printf("  %-32s paint mean %6.3f ms  p99 %6.3f ms  max %7.3f ms  (%.2fx the uncached mean)  %s\n", what,
                paint.mean, paint.p99, paint.max, reference.mean > 0 ? paint.mean / reference.mean : 0.0,
                paint.p99 <= kTargetFrameMs ? "within 16 ms" : "OVER 16 ms");
    std::printf("  %-32s scroll step mean %6.3f ms  p99 %6.3f ms\n", "", scroll.mean, scroll.p99);
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    initActionLibResources();
    const int rows = argc > 1 ? std::max(1000, QString(argv[1]).toInt()) : 10000;

    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<ActItemData> items;
    items.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i) {
        items.push_back(action(i, folder.path()));
        if (!thumbnail(i).save(items.back().actionHeadUrl)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(items.back().actionHeadUrl));
            return 1;
        }
    }
    std::printf("Action list with %d rows and %d thumbnail files (120 x 120 PNG)\n", rows, rows);

    const double small = fillMsPer1000(1000, items);
    const double large = fillMsPer1000(rows, items);
    const double plainSmall = plainFillMsPer1000(1000, items);
    const double plainLarge = plainFillMsPer1000(rows, items);
    std::printf("Filling (addItemData into a shown list), against a plain QTableWidget given the same rows:\n");
    std::printf("  1,000 rows:  %8.2f ms per 1,000 rows  (%.2fx the plain table's %.2f ms)\n", small,
                small / plainSmall, plainSmall);
    std::printf("  %d rows: %8.2f ms per 1,000 rows  (%.2fx the plain table's %.2f ms; %.2fx the 1,000 rows: "
                "linear within 2x: %s)\n",
                rows, large, large / plainLarge, plainLarge, large / small, large <= 2 * small ? "yes" : "NO");

    IActionListItemPreview list;
    list.resize(406, 646);
    for (const ActItemData& item : items)
        list.addItemData(item);
    list.show();
    QApplication::processEvents();
    QTableWidget* table = list.GetTableWidget();
    std::printf("Painting while scrolling (viewport %d x %d, one frame per scroll step of 1 row):\n",
                table->viewport()->width(), table->viewport()->height());

    QPixmapCache::clear();
    const Frames cold = scrollFrames(table, 1);
    const Frames warm = scrollFrames(table, 1);
    const int defaultLimit = QPixmapCache::cacheLimit();
    QPixmapCache::setCacheLimit(0);
    const Frames uncached = scrollFrames(table, 1);
    QPixmapCache::setCacheLimit(defaultLimit);
    const Stats reference = summarise(uncached.paint);
    printFrames("first pass (thumbnails decoded):", cold, reference);
    printFrames("second pass:", warm, reference);
    printFrames("without the picture cache:", uncached, reference);
    const double blit = blitMs(table->viewport()->size(), 2000);
    std::printf("  reference: one blit of a viewport-sized picture %.3f ms; the cached paint is %.1fx that\n", blit,
                blit > 0 ? summarise(warm.paint).mean / blit : 0.0);
    return 0;
}
