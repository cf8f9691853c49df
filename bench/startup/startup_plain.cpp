// The reference: an empty Qt widgets program that shows one maximised window and quits
// after its first paint.
#include "FirstPaintQuit.h"

#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    FirstPaintQuit quit(&window);
    window.showMaximized();
    return app.exec();
}
