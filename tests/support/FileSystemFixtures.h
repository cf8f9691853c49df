#pragma once
// File-system conditions that a save must survive, made for real in a test: a small file
// system that fills up, and permission bits that hold even when the tests run as root.
#include <QString>

namespace NelvoTest {

// A tmpfs of a few KiB mounted on a folder the test owns, unmounted again by the destructor.
// Mounting needs the right to mount: root has it, and a test program that uses this class
// and runs as another user enters a user and mount namespace of its own as it starts, in
// which it has it too. Without it isMounted() is false, error() says why, and the test fails.
class SmallFileSystem
{
public:
    SmallFileSystem(const QString& folder, int kib);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_folder; }
    // Takes up all the room that is left with the file "filler", then gives roomKiB back;
    // true once a write failed for want of space (and the room was given back).
    bool fill(int roomKiB = 0);
    // Gives back all the room fill took; true once the filler is gone.
    bool unfill();

private:
    QString m_folder;
    QString m_error;
    bool m_mounted = false;
};

// While alive, the calling thread's file accesses obey the permission bits even for root:
// the capabilities that override them are dropped from the thread's effective set and put
// back by the destructor. ok() is false (and the test fails) when that cannot be done.
class PermissionsEnforced
{
public:
    PermissionsEnforced();
    ~PermissionsEnforced();
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
};

} // namespace NelvoTest
