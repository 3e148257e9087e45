#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class DeviceLock;

// The hold of a settings-side operation on the device (a settings read or write, the clock,
// the device information, the diagnostics log, a firmware update, the full reset, the
// terminal): the same per-device lock (DeviceLock) that a mailbox check holds from its first
// log-in to its last, so that an automatic check never slips in between the steps of such an
// operation, nor the operation between the log-ins of a check.
//
// Use:
//     DeviceClaim claim(link.PortPath());
//     if (!claim.take(waitMs, showWhileWaiting)) { show claim.busyMessage(); stop }
//     ... open the port, work, close it ...          // let go when `claim` goes out of scope
class DeviceClaim {
public:
    // `devicePath` is the device file the operation opens; an empty one (no device found)
    // has nothing to share, and the claim is taken at once.
    explicit DeviceClaim(const QString& devicePath);
    ~DeviceClaim();
    DeviceClaim(const DeviceClaim&) = delete;
    DeviceClaim& operator=(const DeviceClaim&) = delete;

    // Takes the lock. When another user holds it, `waiting` (if given) is called once with
    // busyMessage(), and the claim waits up to `waitMs` for it to let go (0: no wait),
    // the windows working meanwhile. False when the device stayed in use or cancel() ended
    // the wait; busyMessage() then names who holds it.
    bool take(int waitMs, const std::function<void(const QByteArray&)>& waiting = {});
    // Ends a running take() with false (the "Стоп" or "Отмена" of the operation).
    void cancel();
    bool wasCancelled() const { return m_cancelled; }
    void release();
    bool isTaken() const;

    // "Устройство занято другой программой: lirexctl (процесс 4242)" (cp1251) when the
    // device was found in use; the lock folder's problem when it is not private.
    const QByteArray& busyMessage() const { return m_busy; }

private:
    QString m_devicePath;
    std::unique_ptr<DeviceLock> m_lock;
    QByteArray m_busy;
    bool m_cancelled = false;
    bool m_free = false; // no device file: nothing to hold
};

// Who holds the lock of `devicePath`, as the message of a busy device (cp1251): the program
// and its process, "другой операцией этой программы" for this process itself, or the bare
// "другой программой" when the lock file tells nothing.
QByteArray DeviceBusyMessage(const QString& devicePath);
