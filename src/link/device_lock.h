#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QEventLoop;
class QLockFile;

// One user of a device at a time, across the processes of this user: the window program's
// automatic mode and its mailbox access window, `lirexctl check` and `lirexctl watch`, and
// anything else that talks to the device for a while. A check of a mailbox takes several
// log-ins in a row; another process logging in between them would take the port from it, and
// both could deliver the same message.
//
// The lock is a lock file named after the device path (symbolic links resolved, so that a
// link and its target are one device; a network port by its normalised URL) in a private folder of the user (lockFolder()), the
// same for every program of the user whatever its environment (the window, cron, su, ssh). A
// lock left behind by a process that ended without letting go (a crash, a kill) is stale and
// taken over at once; the lock of a live process is never taken away.
//
// The folder must be this user's own and private: another user who could put a lock file in
// it could keep the device busy for good, or remove a live lock so that two checks reach the
// device at once. When it is not (a symbolic link, another owner, access for others), no lock
// is ever taken and problem() says why: the caller reports that line and leaves the device
// alone.
//
// Use:
//     DeviceLock lock(device.devicePath());
//     if (!lock.lock()) {
//         report lock.problem(), or when empty "Устройство занято другой проверкой";
//         try again later
//     }
//     ... work ...                                   // let go when `lock` goes out of scope
//
// lock() waits in a local event loop (the windows keep working meanwhile, as in the device
// link's waits): it wakes when the lock folder changes and once a second, never spins, and
// gives up after the given time. cancel(), from an event handled during the wait, ends it.
// The lock is not shared within a process: a second DeviceLock of the same device in the same
// process waits like any other user.
class DeviceLock {
public:
    // How long a check waits for a device that another check is using.
    static constexpr int kWaitMs = 60000;

    explicit DeviceLock(const QString& devicePath);
    ~DeviceLock();
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

    // Takes the lock when it is free now (or stale).
    bool tryLock();
    // Takes the lock, waiting up to `waitMs` for its holder to let go. False when the wait ran
    // out, was cancelled, or the lock file cannot be made at all; at once when the lock folder
    // is not private.
    bool lock(int waitMs = kWaitMs);
    // Why the last tryLock() or lock() could not take the lock other than because the device is
    // in use: the report line (cp1251) naming the lock folder and what is wrong with it. Empty
    // when the device was merely busy (or the lock was taken).
    const QByteArray& problem() const { return m_problem; }
    // Ends a running lock() with false.
    void cancel();
    void unlock();
    bool isLocked() const;
    // Whether a lock() is waiting.
    bool isWaiting() const { return m_loop != nullptr; }

    const QString& devicePath() const { return m_devicePath; }
    const QString& lockFilePath() const { return m_lockPath; }

    // The lock file of `devicePath`.
    static QString lockFilePathFor(const QString& devicePath);
    // The user's private folder of device locks: "locks/" in the program's per-user data
    // folder. Nothing is created here; tryLock() creates it (mode 0700) when missing.
    static QString lockFolder();
    // Creates the lock folder when missing and checks that it is private. False with the
    // report line in `problem` when it is not.
    static bool prepareLockFolder(QByteArray* problem = nullptr);

private:
    QString m_devicePath;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_file;
    QEventLoop* m_loop = nullptr;
    bool m_cancelled = false;
    QByteArray m_problem;
};
