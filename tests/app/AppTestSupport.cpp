/*
 * Helpers for the shell's tests. They bring the loopback service and the global hub up and down,
 * load an action fixture into a real editor, drive the Save As dialog the way a user does, and
 * read box texts and folder contents. startServiceAndHub sets g_actupdatemgr and deleteHub
 * releases it, so each start needs one matching delete.
 */
#include "AppTestSupport.h"

#include "ActUpdateMangr.h"
#include "CConfigs.h"
#include "CFilesSaveAsUI.h"
#include "CIniConfig.h"
#include "CTimerManager.h"
#include "IVEXMotionEditor.h"
#include "LoopbackWebService.h"
#include "NelvoTest.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace AppTest {

QStringList boxTexts(const QList<CMessageBox::Shown>& shown)
{
    QStringList list;
    for (const CMessageBox::Shown& box : shown)
        list << box.text;
    return list;
}

QStringList fileNames(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList requestsBeyondHomePage(const LoopbackWebService& service)
{
    QStringList others;
    for (const LoopbackWebService::Request& request : service.requests()) {
        const QString& path = request.path;
        // A prefix match covers every list variant, such as "/vex/action/getListByPageForPc".
        // getScheme matches only when the path is exactly that.
        if (!path.startsWith(QLatin1String("/vex/action/getListByPage")) && path != QLatin1String("/vex/action/getScheme")
            && !path.startsWith(QLatin1String("/vex/recommend/")))
            others << path;
    }
    return others;
}

bool startServiceAndHub(LoopbackWebService& service, int userId, QString* error)
{
    // If the service fails to start, neither the configuration nor g_actupdatemgr is touched.
    if (!service.start()) {
        *error = service.errorString();
        return false;
    }
    CIniConfig::getInstance()->setValueServer(service.baseUrl());
    CConfigs::instance();
    g_actupdatemgr = new CActUpdateMangr;
    g_actupdatemgr->SetUserID(userId);
    return true;
}

void deleteHub()
{
    delete g_actupdatemgr;
    // Nulling the global makes a second call harmless, because deleting a null pointer does
    // nothing.
    g_actupdatemgr = nullptr;
}

EditorOnFixture::EditorOnFixture(const QString& fixture)
    : m_host(new QWidget)
{
    CConfigs::instance();
    QByteArray project = NelvoTest::readFile(NelvoTest::fixturePath(QStringLiteral("actionfiles/") + fixture));
    // On an unreadable or empty fixture, or an editor that was not made, m_valid stays false.
    if (project.isEmpty() || !CreateVEXMotionEditor(&m_editor) || !m_editor)
        return;
    if (!m_editor->Connect(m_host.get())) {
        // The editor is dropped after its failed Connect, so the destructor will not call
        // Disconnect a second time.
        m_editor->Disconnect();
        m_editor = nullptr;
        return;
    }
    m_editor->SetData(project.data(), project.size());
    m_valid = true;
}

EditorOnFixture::~EditorOnFixture()
{
    if (m_editor)
        m_editor->Disconnect();
}

QByteArray EditorOnFixture::project() const
{
    char* data = nullptr;
    int length = 0;
    if (!m_editor || !m_editor->GetData(&data, length))
        return QByteArray();
    const QByteArray bytes(data, length);
    // The buffer GetData fills is copied into the QByteArray first, then freed here with delete[].
    delete[] data;
    return bytes;
}

std::unique_ptr<CFilesSaveAsUI> shownSaveAs(SFileSaveAsDatas& record, IVEXMotionEditor* editor)
{
    auto dialog = std::make_unique<CFilesSaveAsUI>(&record, nullptr);
    dialog->setIVEXMotionEditor(editor);
    dialog->show();
    return dialog;
}

void fillAndPress(CFilesSaveAsUI& dialog, const QString& name, const QString& folder, const char* button)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("lineEditFileName"))->setText(name);
    dialog.findChild<QLineEdit*>(QStringLiteral("lineEditFilePath"))->setText(folder);
    dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    // The tests play an upload's time-out themselves (CTimerManager::sigTimeout). The real
    // one would come on its own once a busy machine has stretched a test past its 15 s: it
    // is put off by an hour.
    CTimerManager* timers = CTimerManager::getInstance();
    // A negative id means the button started no upload. Only a timer that is still running is
    // pushed back, so a finished upload gets no new timer.
    if (dialog.uploadRequestId() >= 0 && timers->isActive(dialog.uploadRequestId()))
        timers->addTimer(dialog.uploadRequestId(), 3600000);
}

} // namespace AppTest
