#pragma once
// Builds motion-layer data models for the timeline tests and benchmark.
#include "ActionBlockDataManager.h"

#include <QString>
#include <QVector>

namespace TimelineModel {

// Adds a group of frames of the given all times (time units), starting at start; its end
// is start plus their sum.
inline CActionBlockGroupManager* addGroup(CActionBlockDataManager& manager, int id, float start,
                                          const QVector<float>& frameTimes,
                                          const QString& description = QString(),
                                          const QByteArray& marker = QByteArray("motion"))
{
    auto* group = new CActionBlockGroupManager;
    group->SetID(id);
    ushort text[CActionBlockGroupManager::DescriptionBytes / 2] = {};
    for (int i = 0; i < description.size() && i < int(sizeof text / sizeof *text) - 1; ++i)
        text[i] = description.at(i).unicode();
    group->SetDescription(text);
    group->SetExtBlockData(marker.constData(), marker.size());
    float end = start;
    int frameId = 1;
    for (float time : frameTimes) {
        auto* frame = new CActionBlockData;
        frame->SetID(frameId++);
        frame->SetRunTime(time);
        frame->SetAllTime(time);
        group->AddBlockData(frame);
        end += time;
    }
    group->SetStartTime(start);
    group->SetEndTime(end);
    manager.AddBlockData(group);
    return group;
}

// count groups of framesPerGroup frames each, laid end to end with a gap between them.
inline void fill(CActionBlockDataManager& manager, int count, int framesPerGroup,
                 float frameTime, float gap)
{
    float start = 0;
    for (int g = 0; g < count; ++g) {
        addGroup(manager, g + 1, start, QVector<float>(framesPerGroup, frameTime),
                 QStringLiteral("Group%1").arg(g + 1));
        start += framesPerGroup * frameTime + gap;
    }
}

} // namespace TimelineModel
