// Another instance of an application, for the single-instance tests:
//   singleapp_probe <id> send <message>  - start; when one runs already, send it the message
//   singleapp_probe <id> hold <ms>       - start; stay running for ms when first
//   singleapp_probe <id> together -      - start once a line comes in on the input (so that
//                                          several start at one moment); stay running
//                                          until the input ends when first
// Prints "primary" or "running" (and "sent" or "not sent"), then exits 0.
#include "QtSingleApplication.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 4)
        return 2;
    const QString id = QString::fromLocal8Bit(argv[1]);
    const QByteArray mode = argv[2];
    const QString arg = QString::fromLocal8Bit(argv[3]);
    if (mode == "together") {
        char byte = 0;
        while (::read(STDIN_FILENO, &byte, 1) == 1 && byte != '\n') {
        }
    }
    QtSingleApplication app(id, argc, argv);
    if (app.isRunning()) {
        std::printf("running\n");
        // Longer than the program's own 5 s: a busy machine can keep the running instance
        // from answering that long, and only a running instance that never answers is a
        // failure here.
        if (mode == "send")
            std::printf(app.sendMessage(arg, 30000) ? "sent\n" : "not sent\n");
        std::fflush(stdout);
        return 0;
    }
    std::printf("primary\n");
    std::fflush(stdout);
    if (mode == "together") {
        // Whoever started it says when it may go: it closes the probe's input.
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [input] {
            char bytes[64];
            if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) {
                input->setEnabled(false);
                QCoreApplication::quit();
            }
        });
    } else {
        QTimer::singleShot(mode == "hold" ? arg.toInt() : 0, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
