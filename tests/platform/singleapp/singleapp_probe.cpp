// Another instance of an application, for the single-instance tests:
//   singleapp_probe <id> send <message>  - start; when one runs already, send it the message
//   singleapp_probe <id> hold <ms>       - start; stay running for ms when first
// Prints "primary" or "running" (and "sent" or "not sent"), then exits 0.
#include "QtSingleApplication.h"

#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    const QString id = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    const QString arg = QString::fromLocal8Bit(argv[3]);
    QtSingleApplication app(id, argc, argv);
    if (app.isRunning()) {
        std::printf("running\n");
        if (mode == "send")
            std::printf(app.sendMessage(arg, 5000) ? "sent\n" : "not sent\n");
        std::fflush(stdout);
        return 0;
    }
    std::printf("primary\n");
    std::fflush(stdout);
    QTimer::singleShot(mode == "hold" ? arg.toInt() : 0, &app, &QCoreApplication::quit);
    return app.exec();
}
