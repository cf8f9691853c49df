#pragma once
// The factories the main window builds its parts with. The program uses the real ones; a
// test replaces one to see the window cope with a part that cannot be made.
class IDendrix;
class ISyncora;
class IVEXMotionEditor;
class IVEXRobot3DView;

struct MainWindowFactories
{
    bool (*createRobot3DView)(IVEXRobot3DView** out);
    bool (*createMotionEditor)(IVEXMotionEditor** out);
    bool (*createTemplateTree)(IDendrix** out);
    bool (*createSyncora)(ISyncora** out);

    // CreateVEXRobot3DView, CreateVEXMotionEditor, CreateDendrixTree, CreateSyncora.
    static MainWindowFactories real();
};
