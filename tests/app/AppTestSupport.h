#pragma once
// Helpers of the shell's tests: the web service and the hub they run against, an editor
// loaded with a fixture, the Save As dialog as the user sees it, and what boxes and
// folders hold.
#include "CMessageBox.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class CFilesSaveAsUI;
class IVEXMotionEditor;
class LoopbackWebService;
class QWidget;
struct SFileSaveAsDatas;

namespace AppTest {

// The texts of the boxes shown, in order.
QStringList boxTexts(const QList<CMessageBox::Shown>& shown);
// The plain files directly in a folder, by name.
QStringList fileNames(const QString& folder);

// Starts the loopback web service, points the configuration at it and makes the hub
// (g_actupdatemgr) with the user id; false with the reason in *error.
bool startServiceAndHub(LoopbackWebService& service, int userId, QString* error);
// Deletes the hub made by startServiceAndHub.
void deleteHub();
// The paths of the requests the service saw beyond those the library home page makes
// when the main window is built (its rows, recommendations and promotion schemes).
QStringList requestsBeyondHomePage(const LoopbackWebService& service);

// A real editor with a host widget of its own, holding an action-file fixture.
class EditorOnFixture
{
public:
    explicit EditorOnFixture(const QString& fixture);
    ~EditorOnFixture();
    EditorOnFixture(const EditorOnFixture&) = delete;
    EditorOnFixture& operator=(const EditorOnFixture&) = delete;

    // False when the editor could not be made or the fixture not read.
    bool isValid() const { return m_valid; }
    IVEXMotionEditor* editor() const { return m_editor; }
    // The project data the editor gives now.
    QByteArray project() const;

private:
    std::unique_ptr<QWidget> m_host;
    IVEXMotionEditor* m_editor = nullptr;
    bool m_valid = false;
};

// A shown Save As dialog over the record and the editor.
std::unique_ptr<CFilesSaveAsUI> shownSaveAs(SFileSaveAsDatas& record, IVEXMotionEditor* editor);
// Types name and folder into the dialog and presses one of its buttons (by object name).
// An upload it starts times out only when the test says so.
void fillAndPress(CFilesSaveAsUI& dialog, const QString& name, const QString& folder, const char* button);

} // namespace AppTest
