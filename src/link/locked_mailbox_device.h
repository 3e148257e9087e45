#pragma once

#include "link/mailbox_device.h"

#include <functional>

class DeviceLock;

// The mailbox operations of a hand-driven window, each holding the device's lock (DeviceLock)
// for its duration, so that they never slip between the log-ins of a check that another
// process (or the automatic mode) runs on the same device. An operation that finds the device
// in use waits for it up to a minute; then it shows "Устройство занято другой проверкой"
// (unless quiet) and answers Link::kBusy without touching the device.
class LockedMailboxDevice final : public MailboxDevice {
public:
    // `showError` shows a message to the user; it is not called while quiet.
    LockedMailboxDevice(MailboxDevice& inner, std::function<void(const QByteArray&)> showError);

    void setWaitMs(int ms) { m_waitMs = ms; }

    bool quiet() const override { return m_inner.quiet(); }
    void setQuiet(bool on) override { m_inner.setQuiet(on); }
    QString devicePath() const override { return m_inner.devicePath(); }
    QByteArray portProblem() const override { return m_inner.portProblem(); }
    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override;
    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    LinkResult DownloadMessage(LX_TABLE_MAILACCESS& table, const MailboxMessage& message, const QString& folder,
        const QString& wanted, bool markRead, QString* savedPath = nullptr) override;
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override;
    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code) override;
    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override;
    LinkResult ClearMailbox(LX_TABLE_MAILACCESS& table) override;
    void setTransferObserver(TransferObserver* observer) override { m_inner.setTransferObserver(observer); }
    // Also ends a wait for the device.
    void stop() override;

private:
    // Runs `operation` holding the device's lock.
    template <class Operation> LinkResult locked(Operation operation);

    MailboxDevice& m_inner;
    std::function<void(const QByteArray&)> m_showError;
    int m_waitMs;
    DeviceLock* m_waiting = nullptr;
};
