/*
 * Guards a settings-side operation with the per-device lock and names who holds it when the device
 * is busy. take() first tries the lock at once; only when the lock folder reports no problem and
 * waitMs is positive does it call the waiting callback and block in DeviceLock::lock until the
 * lock frees or cancel() ends the wait. An empty device path makes no DeviceLock, so take() and
 * isTaken() succeed at once.
 */
#include "link/device_claim.h"

#include "link/device_lock.h"
#include "model/cp1251.h"

#include <QCoreApplication>
#include <QLockFile>

QByteArray DeviceBusyMessage(const QString& devicePath)
{
    // The lock file names the process that holds it and its program.
    QLockFile file(DeviceLock::lockFilePathFor(devicePath));
    qint64 pid = 0;
    QString host;
    QString program;
    // A lock file that cannot be read, or that names no process, gets the generic message.
    if (!file.getLockInfo(&pid, &host, &program) || pid <= 0)
        return CP("Устройство занято другой программой");
    if (pid == QCoreApplication::applicationPid())
        return CP("Устройство занято другой операцией этой программы");
    QByteArray text = CP("Устройство занято другой программой: ");
    if (!program.isEmpty())
        text += Cp1251::fromUnicode(program) + ' ';
    return text + CP("(процесс ") + QByteArray::number(pid) + ')';
}

DeviceClaim::DeviceClaim(const QString& devicePath)
    : m_devicePath(devicePath)
    , m_free(devicePath.isEmpty())
{
    if (!m_free)
        m_lock = std::make_unique<DeviceLock>(devicePath);
}

DeviceClaim::~DeviceClaim() = default;

bool DeviceClaim::take(int waitMs, const std::function<void(const QByteArray&)>& waiting)
{
    m_cancelled = false;
    m_busy.clear();
    if (m_free || m_lock->tryLock())
        return true;
    // A lock folder that is not private is never trusted: its line, and no wait.
    if (!m_lock->problem().isEmpty()) {
        m_busy = m_lock->problem();
        return false;
    }
    m_busy = DeviceBusyMessage(m_devicePath);
    if (waitMs > 0) {
        if (waiting)
            waiting(m_busy);
        // cancel() may already have run inside the waiting callback, and then the blocking wait is
        // skipped.
        if (!m_cancelled && m_lock->lock(waitMs)) {
            m_busy.clear();
            return true;
        }
        // Whoever holds it now.
        if (!m_cancelled)
            m_busy = DeviceBusyMessage(m_devicePath);
    }
    return false;
}

void DeviceClaim::cancel()
{
    m_cancelled = true;
    if (m_lock)
        m_lock->cancel();
}

void DeviceClaim::release()
{
    if (m_lock)
        m_lock->unlock();
}

bool DeviceClaim::isTaken() const
{
    return m_free || m_lock->isLocked();
}
