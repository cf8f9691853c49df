// Times the three template-list changes a user makes one at a time - saving a group as a
// template, deleting a template, undoing that deletion - with 3,000 custom templates
// listed. Each refills the Custom tree. Target: a median under 20 ms each. The reference is one
// listing of the Custom folder, the least any refill must do.
// Usage: bench_template_tree [templates] [rounds]
#include "CConfigs.h"
#include "CMessageBox.h"
#include "TemplateFile.h"
#include "TemplateFolder.h"
#include "TemplateTrees.h"
#include "VEXTreeWidget.h"
#include "VEXUndoRedoManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr double kTargetMs = 20.0;

struct Timing
{
    double medianMs = 0;
    double maxMs = 0;
};

// Runs step once per round with the round index and returns the median and the slowest time; for
// an even count the upper middle is taken, e.g. 20 rounds gives times[10]; main keeps rounds at 1
// or more, so times is never empty.
Timing timeRounds(int rounds, const std::function<void(int)>& step)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        step(i);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    Timing t;
    t.medianMs = times[times.size() / 2];
    t.maxMs = times.back();
    return t;
}

// Searches only the direct children of the first top-level item, comparing each child's path from
// CTemplateTreeWidget::itemPath; returns null when the tree is empty or nothing matches.
QTreeWidgetItem* itemForPath(QTreeWidget* tree, const QString& path)
{
    if (tree->topLevelItemCount() == 0)
        return nullptr;
    QTreeWidgetItem* folder = tree->topLevelItem(0);
    for (int i = 0; i < folder->childCount(); ++i) {
        if (CTemplateTreeWidget::itemPath(folder->child(i)) == path)
            return folder->child(i);
    }
    return nullptr;
}

} // namespace

// The panel writes each saved and deleted path to the debug output: kept off the figures.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Warning, critical and fatal messages still reach stderr, so failures stay visible.
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char* argv[])
{
    // Line-buffered so each result line appears at once, even when stdout is a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    qInstallMessageHandler(quietDebug);
    QStandardPaths::setTestModeEnabled(true);
    // Uses the offscreen platform unless the caller chose one, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("NelvotronBench"));
    CMessageBox::setTestMode(true);
    // At least 1 template and 1 round: a non-numeric argument makes atoi return 0, which becomes
    // 1.
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 3000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 20;

    const QString custom = CConfigs::getLocalCusTemplateDir();
    // Starting from an empty Custom folder means the count check below sees only the templates
    // written here.
    QDir(custom).removeRecursively();
    QDir(CConfigs::getLocalTempDir()).removeRecursively();
    QDir().mkpath(custom);
    const QByteArray payload(600, '\x5a');
    const QByteArray file = CTemplateFile::build(payload.constData(), payload.size());
    for (int i = 0; i < count; ++i) {
        // Names are zero-padded to five digits, e.g. i = 42 gives Template00042.tpl, so they sort
        // in number order.
        QFile out(custom + QStringLiteral("/Template%1.tpl").arg(i, 5, 10, QLatin1Char('0')));
        if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
            std::fprintf(stderr, "cannot write the templates into %s\n", qPrintable(custom));
            return 1;
        }
    }

    VEXTreeWidget panel;
    panel.resize(225, 800);
    panel.show();
    QTreeWidget* tree = panel.findChild<QTreeWidget*>(QStringLiteral("CustomTreeWidget"));
    // Stops unless the tree was found by its object name and the panel listed every file written.
    if (!tree || panel.customFiles().size() != count) {
        std::fprintf(stderr, "the panel did not list the %d templates\n", count);
        return 1;
    }
    // Pending events run before timing, so they do not land in the first round.
    QCoreApplication::processEvents();

    const Timing listing = timeRounds(rounds, [&](int) { CTemplateFolder::listTemplateFiles(custom); });
    const Timing save = timeRounds(rounds, [&](int i) {
        // Each round passes its own new copy of the payload under a new name, Saved0, Saved1 and
        // so on.
        char* record = new char[size_t(payload.size())];
        std::memcpy(record, payload.constData(), size_t(payload.size()));
        panel.AddNewTreeNode(record, payload.size(), QStringLiteral("Saved%1").arg(i));
    });
    // Round i deletes the template numbered i * 7, e.g. round 3 selects Template00021.tpl, so each
    // round targets a different file.
    const Timing remove = timeRounds(rounds, [&](int i) {
        tree->setCurrentItem(itemForPath(tree, QDir::toNativeSeparators(
            custom + QStringLiteral("/Template%1.tpl").arg(i * 7, 5, 10, QLatin1Char('0')))));
        // Called by name through the meta-object system, so the slot runs just as it would from a
        // signal.
        QMetaObject::invokeMethod(&panel, "slotOnDeleteFileButtonClicked");
    });
    const Timing undo = timeRounds(rounds, [&](int) {
        VEXUndoRedoManager::getInstance()->executeUndoOperation();
        // Runs any posted events inside the timed round, so their work is counted.
        QCoreApplication::sendPostedEvents();
    });
    // After rounds saves, rounds deletions and rounds undos, the list holds count + rounds, e.g.
    // 3000 + 20 = 3020.
    if (panel.customFiles().size() != count + rounds) {
        std::fprintf(stderr, "the list holds %d templates, not %d\n", int(panel.customFiles().size()),
                     count + rounds);
        return 1;
    }

    std::printf("custom templates listed: %d, rounds: %d\n", count, rounds);
    std::printf("%-32s %8.3f ms median %8.3f ms max\n", "reference: list the folder", listing.medianMs,
                listing.maxMs);
    bool within = true;
    const struct { const char* what; Timing t; } rows[] = {
        {"save a template", save}, {"delete a template", remove}, {"undo a deletion", undo}};
    for (const auto& row : rows) {
        std::printf("%-32s %8.3f ms median %8.3f ms max  %6.2fx the listing  %s\n", row.what,
                    row.t.medianMs, row.t.maxMs, row.t.medianMs / listing.medianMs,
                    row.t.medianMs < kTargetMs ? "within 20 ms" : "OVER 20 ms");
        within = within && row.t.medianMs < kTargetMs;
    }
    // Exit code 2 when any median reaches 20 ms; 1 is kept for setup failures.
    return within ? 0 : 2;
}
