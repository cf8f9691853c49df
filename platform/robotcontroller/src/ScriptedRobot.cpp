/*
 * A test robot that runs each of its answers on a worker thread of its own. A request from the
 * controller reads the scripted settings under m_mutex, records itself, and queues a closure
 * through onRobotThread without waiting, so its answers arrive later and in request order;
 * reportPortState and reportTFCard instead wait until their closure has run. run takes closures
 * from m_work until the destructor sets m_bStopping, and it returns only on an empty queue, so
 * work still queued at that point is run first. Each closure captures the controller pointer by
 * value, so the controller must outlive the robot.
 */
#include "ScriptedRobot.h"

#include "RobotController.h"

#include <QMutexLocker>

#include <cstring>

namespace {

// Copies the bytes and adds a terminating zero in new[] memory that the receiver frees with
// delete[]; for example "ab" (size 2) gives a 3-byte array.
char* newCString(const QByteArray& bytes)
{
    char* text = new char[bytes.size() + 1];
    std::memcpy(text, bytes.constData(), size_t(bytes.size()));
    text[bytes.size()] = '\0';
    return text;
}

} // namespace

CScriptedRobot::CScriptedRobot(CRobotController* controller)
    : m_pController(controller)
{
    // The thread starts before the robot is attached, so the first request always has a thread to
    // queue on.
    m_thread = std::thread([this] { run(); });
    if (m_pController)
        m_pController->setRobotLink(this);
}

CScriptedRobot::~CScriptedRobot()
{
    // The robot detaches only while it is still the attached link, so it never detaches a robot
    // attached after it.
    if (m_pController && m_pController->robotLink() == this)
        m_pController->setRobotLink(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_bStopping = true;
    }
    m_workReady.notify_all();
    // join returns only after every answer already queued has been delivered.
    m_thread.join();
}

void CScriptedRobot::run()
{
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock<std::mutex> lock(m_workMutex);
            // The predicate covers spurious wakeups and a notify sent before this thread waited.
            m_workReady.wait(lock, [this] { return m_bStopping || !m_work.empty(); });
            if (m_work.empty())
                return; // stopping, nothing left to answer
            next = std::move(m_work.front());
            m_work.pop_front();
        }
        // Runs outside the lock, so other threads can queue work while an answer is being
        // delivered.
        next();
    }
}

void CScriptedRobot::onRobotThread(std::function<void()> fn, bool wait)
{
    if (!wait) {
        {
            std::lock_guard<std::mutex> lock(m_workMutex);
            m_work.push_back(std::move(fn));
        }
        m_workReady.notify_all();
        return;
    }
    // The closure captures these locals by reference, which works only because this call does not
    // return before done is set; it must not be called with wait on the robot thread itself, where
    // run would wait on its own closure.
    std::mutex doneMutex;
    std::condition_variable doneChanged;
    bool done = false;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_work.push_back([&] {
            fn();
            // done is set under doneMutex, so the waiter cannot miss the notify between checking
            // done and going to sleep.
            std::lock_guard<std::mutex> doneLock(doneMutex);
            done = true;
            doneChanged.notify_all();
        });
    }
    m_workReady.notify_all();
    std::unique_lock<std::mutex> lock(doneMutex);
    doneChanged.wait(lock, [&done] { return done; });
}

void CScriptedRobot::setPortAvailable(bool available)
{
    QMutexLocker lock(&m_mutex);
    m_bPortAvailable = available;
}

void CScriptedRobot::setFolderFiles(const QString& folder, const QStringList& files)
{
    QMutexLocker lock(&m_mutex);
    m_folders.insert(folder, files);
}

void CScriptedRobot::setDeleteResult(int result)
{
    QMutexLocker lock(&m_mutex);
    m_nDeleteResult = result;
}

int CScriptedRobot::deleteRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_nDeleteRequests;
}

QStringList CScriptedRobot::listedFolders() const
{
    QMutexLocker lock(&m_mutex);
    return m_listedFolders;
}

QStringList CScriptedRobot::deletedPaths() const
{
    QMutexLocker lock(&m_mutex);
    QStringList paths;
    for (const auto& path : m_deletedPaths)
        paths << QString::fromUtf8(*path);
    return paths;
}

void CScriptedRobot::reportPortState(bool open)
{
    CRobotController* controller = m_pController;
    // By the time this returns, the controller's state and its observers have been updated;
    // PortOpenChanged still follows later through the controller's event loop.
    onRobotThread([controller, open] { controller->reportPortState(open); }, true);
}

void CScriptedRobot::reportTFCard(bool present)
{
    CRobotController* controller = m_pController;
    onRobotThread([controller, present] {
        controller->reportMessage(WM_MSG_ROBOT_TF_CARD_STATUS, present ? 1 : 0, 0);
    }, true);
}

bool CScriptedRobot::requestPortOpen(bool open)
{
    {
        QMutexLocker lock(&m_mutex);
        // Only opening can be refused, and then nothing is reported; closing is always accepted.
        if (open && !m_bPortAvailable)
            return false;
    }
    CRobotController* controller = m_pController;
    onRobotThread([controller, open] { controller->reportPortState(open); }, false);
    return true;
}

bool CScriptedRobot::requestActionList(const QByteArray& folder)
{
    bool known = false;
    QStringList files;
    {
        QMutexLocker lock(&m_mutex);
        const QString name = QString::fromUtf8(folder);
        // The folder is recorded even when it is unknown.
        m_listedFolders << name;
        // value gives an empty list for an unknown folder too, so contains is what separates a
        // known empty folder (only the end message) from a failed listing (wParam 0).
        known = m_folders.contains(name);
        files = m_folders.value(name);
    }
    CRobotController* controller = m_pController;
    // files is captured by copy, so a later setFolderFiles does not change an answer already
    // queued.
    onRobotThread([controller, known, files] {
        if (!known) {
            controller->reportMessage(WM_MSG_GET_ROBOT_ACTION_LIST_RST, 0, 0);
            return;
        }
        // Each name is a new C string the receiver frees; a null one ends the folder.
        for (const QString& file : files)
            controller->reportMessage(WM_MSG_GET_ROBOT_ACTION_LIST_RST, 1,
                                      reinterpret_cast<long>(newCString(file.toUtf8())));
        // For files {"a","b"} this gives three messages: "a", "b", then wParam 1 with lParam 0.
        controller->reportMessage(WM_MSG_GET_ROBOT_ACTION_LIST_RST, 1, 0);
    }, false);
    return true;
}

bool CScriptedRobot::requestDeleteAction(const QByteArray& path)
{
    int result = 0;
    const QByteArray* kept = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        // The answer uses the result in force when the request came, even if setDeleteResult
        // changes it before delivery.
        result = m_nDeleteResult;
        // Counted whatever the result.
        ++m_nDeleteRequests;
        // The receiver reads the path after the message is delivered: keep it alive.
        m_deletedPaths.push_back(std::make_unique<QByteArray>(path));
        // Each QByteArray has its own heap allocation, so the pointer stays valid when the vector
        // grows; it is kept until the robot is destroyed.
        kept = m_deletedPaths.back().get();
    }
    CRobotController* controller = m_pController;
    onRobotThread([controller, result, kept] {
        controller->reportMessage(WM_MSG_DELETE_ROBOT_ACTION_RST, uint(result),
                                  reinterpret_cast<long>(kept->constData()));
    }, false);
    return true;
}
