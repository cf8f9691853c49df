#pragma once
// The program's start-up and shut-down, kept apart from the executable's main so that the
// start-up benchmark and the tests run the very same code.
#include <functional>

class MainWindowWidget;

struct NelvotronStartHooks
{
    // Called with the shown main window right before the event loop runs.
    std::function<void(MainWindowWidget*)> beforeEventLoop;
};

// Returns 0 when another instance runs from the same folder (it is asked to come to the
// front), else the event loop's exit code.
int NelvotronMain(int& argc, char** argv, const NelvotronStartHooks& hooks = NelvotronStartHooks());
