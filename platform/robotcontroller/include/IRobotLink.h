#pragma once
// The connection to a real robot as the controller sees it. The program ships none; a
// test attaches a scripted one. Every call comes from the GUI thread; the link answers
// later through the controller's report functions, from any thread.
#include <QByteArray>

class IRobotLink
{
public:
    virtual ~IRobotLink() = default;
    // Asks to open (true) or close the port; the link reports the new state.
    virtual bool requestPortOpen(bool open) = 0;
    // Asks for the file names of a robot folder (UTF-8 bytes).
    virtual bool requestActionList(const QByteArray& folder) = 0;
    // Asks to delete one file (UTF-8 bytes of its path).
    virtual bool requestDeleteAction(const QByteArray& path) = 0;
};
