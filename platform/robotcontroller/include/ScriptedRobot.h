#pragma once
// A robot that answers the controller from a thread of its own, as a real robot link does.
// It holds a set of robot folders with their files; tests set what it answers.
#include "IRobotLink.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CRobotController;

class CScriptedRobot : public IRobotLink
{
public:
    // Starts the robot's thread and attaches the robot to the controller.
    explicit CScriptedRobot(CRobotController* controller);
    // Detaches and stops the thread.
    ~CScriptedRobot() override;

    // Whether a request to open the port succeeds.
    void setPortAvailable(bool available);
    void setFolderFiles(const QString& folder, const QStringList& files);
    // Listing a folder that is not set fails (wParam 0).
    void setDeleteResult(int result);

    // Reports from the robot's thread, as if the robot said so by itself.
    void reportPortState(bool open);
    void reportTFCard(bool present);

    int deleteRequests() const;
    // What was asked of the robot, in order: the folders listed and the paths deleted.
    QStringList listedFolders() const;
    QStringList deletedPaths() const;

    bool requestPortOpen(bool open) override;
    bool requestActionList(const QByteArray& folder) override;
    bool requestDeleteAction(const QByteArray& path) override;

private:
    // Runs fn on the robot's thread, in order; with wait, returns once it ran.
    void onRobotThread(std::function<void()> fn, bool wait);
    void run();

    CRobotController* m_pController;
    // The robot's thread and its work (a plain thread, so that every hand-over between the
    // threads is visible to ThreadSanitizer).
    std::thread m_thread;
    std::mutex m_workMutex;
    std::condition_variable m_workReady;
    std::deque<std::function<void()>> m_work;
    bool m_bStopping = false;
    mutable QMutex m_mutex;
    bool m_bPortAvailable = true;
    QHash<QString, QStringList> m_folders;
    int m_nDeleteResult = 0;
    int m_nDeleteRequests = 0;
    QStringList m_listedFolders;
    // Paths handed out with delete answers; they must outlive the delivery.
    std::vector<std::unique_ptr<QByteArray>> m_deletedPaths;
};
