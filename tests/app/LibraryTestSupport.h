#pragma once
// Helpers of the main window's library tests: the loopback web service with the generated
// sample catalogue and the hub on it, a real login through the login dialog, and which
// library page the "Action Library" tab shows.
#include <QString>
#include <QStringList>

class LoopbackWebService;
class MainWindowWidget;
class QWidget;

namespace LibraryTest {

// Starts the service with the program's signing constant, fills it with the sample
// catalogue (files under folder) and makes the hub with nobody logged in; false with the
// reason in *error.
bool startSampleService(LoopbackWebService& service, const QString& folder, QString* error);

// Logs the sample account in through the title bar's button and the real login dialog;
// false when the window did not end up logged in.
bool logInSampleAccount(MainWindowWidget* window);

// The library page in the tab's layout below its tool strip; null unless there is exactly one.
QWidget* pageInLayout(MainWindowWidget* window);
// Class names of the library pages the window shows now (expected: exactly one).
QStringList shownPages(MainWindowWidget* window);

} // namespace LibraryTest
