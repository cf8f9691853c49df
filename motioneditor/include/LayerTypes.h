#pragma once
// Timeline layer types; also the block types of the project data.
enum emLayerType {
    ACTION_LAYER_TIME = 0,
    ACTION_LAYER_MOTION = 1,
    ACTION_LAYER_RESERVED2 = 2, // looked for by some operations, never made
    ACTION_LAYER_RESERVED3 = 3, // looked for by some operations, never made
    ACTION_LAYER_MUSIC = 4,
};

// Process-wide flags of the editor (GUI thread only). g_IsUpdateUIByData is set while the
// data model is pushed to the option panels; g_IsModifyGroup when a layer's data were
// replaced or a group's extent changed. The motion panel clears both after use.
extern bool g_IsUpdateUIByData;
extern bool g_IsModifyGroup;
