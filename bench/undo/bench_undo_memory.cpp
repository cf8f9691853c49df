// Measures the heap an undo step of the motion data keeps, with a project of 10,000 groups
// of 20 frames of 16 servos, against the heap one copy of that data model takes (the
// reference, made in the same process). A step records the model before and after its
// change; consecutive steps share the state between them, so a step should cost at most
// one model copy. Also shows that the models built for undo messages are freed again.
// Usage: bench_undo_memory [groups] [steps]
#include "ActionBlockDataManager.h"
#include "VEXUndoRedoManager.h"

#include <QCoreApplication>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 20;
constexpr int kServos = 16;

double heapMiB()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    // Small blocks from the arena, large ones mapped on their own.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

std::vector<char> pose(int seed)
{
    std::vector<char> bytes(size_t(4 + 8 * kServos));
    auto put = [&bytes](size_t at, int32_t v) {
        for (int b = 0; b < 4; ++b)
            bytes[at + size_t(b)] = char((uint32_t(v) >> (8 * b)) & 0xFF);
    };
    put(0, int32_t(bytes.size()));
    for (int k = 0; k < kServos; ++k) {
        put(size_t(4 + 8 * k), k + 1);
        put(size_t(8 + 8 * k), (seed + k * 7) % 180);
    }
    return bytes;
}

void fill(CActionBlockDataManager& model, int groups)
{
    float start = 0;
    for (int g = 0; g < groups; ++g) {
        auto* group = new CActionBlockGroupManager;
        group->SetID(g + 1);
        group->SetStartTime(start);
        for (int f = 0; f < kFrames; ++f) {
            auto* frame = new CActionBlockData;
            frame->SetID(f + 1);
            frame->SetRunTime(10);
            frame->SetAllTime(10);
            const std::vector<char> p = pose(g + f);
            frame->SetExtBlockData(p.data(), int(p.size()));
            group->AddBlockData(frame);
        }
        group->RecalculateTime();
        group->SetExtBlockData("motion", 6);
        start = group->GetEndTime();
        model.AddBlockData(group);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    const int groups = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int steps = argc > 2 ? std::max(1, atoi(argv[2])) : 20;
    VEXUndoRedoManager* undo = VEXUndoRedoManager::getInstance();

    CActionBlockDataManager model;
    fill(model, groups);
    char* bytes = nullptr;
    int length = 0;
    model.GetData(&bytes, length);

    // Reference: one more copy of the model, as the editor would hold it.
    const double beforeCopy = heapMiB();
    auto copy = std::make_unique<CActionBlockDataManager>();
    copy->SetData(bytes, length);
    const double modelMiB = heapMiB() - beforeCopy;
    copy.reset();
    delete[] bytes;

    // Steps as the editor records them: the state before, one frame changed, the state after.
    const double beforeSteps = heapMiB();
    for (int i = 0; i < steps; ++i) {
        IOperation* step = undo->createOperation(Constants::eOperateMotionData);
        step->cloneDataBeforeChanged(&model, 0);
        CActionBlockData* frame = model.GetAt((i * 37) % groups)->GetAt(i % kFrames);
        const std::vector<char> p = pose(1000 + i);
        frame->SetExtBlockData(p.data(), int(p.size()));
        step->cloneDataAfterChanged(&model, 0);
    }
    QCoreApplication::processEvents();
    const double perStep = (heapMiB() - beforeSteps) / steps;

    // Undo half of them; once the messages are handled, the models built for them go.
    const double beforeUndo = heapMiB();
    for (int i = 0; i < steps / 2; ++i)
        undo->executeUndoOperation();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const double afterUndo = heapMiB() - beforeUndo;

    std::printf("project: %d groups x %d frames x %d servos, %.1f MiB as project data\n", groups, kFrames,
                kServos, length / (1024.0 * 1024.0));
    std::printf("reference: one data model copy        %8.1f MiB\n", modelMiB);
    std::printf("undo list per motion step (%d steps)  %8.1f MiB  %5.2fx a model copy  %s\n", steps, perStep,
                perStep / modelMiB, perStep <= modelMiB ? "within one copy" : "OVER one copy");
    std::printf("left behind by %d undos               %8.1f MiB\n", steps / 2, afterUndo);
    return perStep <= modelMiB ? 0 : 2;
}
