// Nelvotron's own start-up and shut-down code, quitting after the main window's first paint.
#include "FirstPaintQuit.h"
#include "MainWindowWidget.h"
#include "NelvotronMain.h"

#include <memory>

int main(int argc, char* argv[])
{
    std::unique_ptr<FirstPaintQuit> quit;
    NelvotronStartHooks hooks;
    hooks.beforeEventLoop = [&quit](MainWindowWidget* window) {
        quit = std::make_unique<FirstPaintQuit>(window);
    };
    return NelvotronMain(argc, argv, hooks);
}
