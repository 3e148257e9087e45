/*
 * Wraps another MailboxDevice so that each mailbox operation runs under the device-wide
 * DeviceLock. locked takes the lock for the inner device's path, runs the operation and answers
 * kBusy without calling it when the lock is not taken in time. stop reaches a thread blocked in
 * that wait through m_waiting, as well as the inner device.
 */
#include "link/locked_mailbox_device.h"

#include "link/device_lock.h"
#include "model/cp1251.h"

LockedMailboxDevice::LockedMailboxDevice(MailboxDevice& inner, std::function<void(const QByteArray&)> showError)
    : m_inner(inner)
    , m_showError(std::move(showError))
    , m_waitMs(DeviceLock::kWaitMs)
{
}

template <class Operation> LinkResult LockedMailboxDevice::locked(Operation operation)
{
    const QString path = m_inner.devicePath();
    // With no device path there is nothing to share, so the operation runs without a lock.
    if (path.isEmpty())
        return operation();
    DeviceLock lock(path);
    // m_waiting points at the local lock only while lock() blocks, so stop() can cancel the wait
    // but never touches the lock once the wait is over.
    m_waiting = &lock;
    const bool taken = lock.lock(m_waitMs);
    m_waiting = nullptr;
    if (!taken) {
        if (!m_inner.quiet() && m_showError)
            m_showError(lock.problem().isEmpty() ? CP("Устройство занято другой проверкой") : lock.problem());
        return Link::kBusy;
    }
    // The lock object lives until the operation returns, so the operation runs while the lock is
    // held.
    return operation();
}

void LockedMailboxDevice::stop()
{
    // Cancelling the wait first makes a pending lock() give up, and the inner stop ends a device
    // operation already under way.
    if (m_waiting)
        m_waiting->cancel();
    m_inner.stop();
}

LinkResult LockedMailboxDevice::ReadMailbox(LX_TABLE_MAILACCESS& table)
{
    return locked([&] { return m_inner.ReadMailbox(table); });
}

LinkResult LockedMailboxDevice::WriteMailbox(LX_TABLE_MAILACCESS& table)
{
    return locked([&] { return m_inner.WriteMailbox(table); });
}

LinkResult LockedMailboxDevice::DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    return locked([&] { return m_inner.DownloadMailboxMessage(table, code, folder, wanted, markRead, savedPath); });
}

LinkResult LockedMailboxDevice::DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message,
    const QString& folder, const QString& wanted, bool markRead, QString* savedPath)
{
    return locked([&] { return m_inner.DownloadMessage(table, message, folder, wanted, markRead, savedPath); });
}

LinkResult LockedMailboxDevice::FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps)
{
    const LinkResult r = locked([&] { return m_inner.FinishMessages(table, steps); });
    // Whenever the answer is kBusy, from the lock or from the inner device, every step is given
    // it; steps the inner device never reached would otherwise keep their initial kOk.
    if (r == Link::kBusy) {
        for (MessageStep& step : steps)
            step.result = r;
    }
    return r;
}

LinkResult LockedMailboxDevice::DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code)
{
    return locked([&] { return m_inner.DeleteMailboxMessage(table, code); });
}

LinkResult LockedMailboxDevice::DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes)
{
    return locked([&] { return m_inner.DeleteMailboxMessages(table, codes); });
}

LinkResult LockedMailboxDevice::ClearMailbox(LX_TABLE_MAILACCESS& table)
{
    return locked([&] { return m_inner.ClearMailbox(table); });
}
