/*
 * Sets up end-to-end mailbox checks. init creates a temporary tree with state, temp, Unsent and
 * wav folders, an empty mailbox base, a report model and a capturing notifier. startDevice then
 * writes the emulator's settings into the state folder, starts the emulator and builds the device
 * link and mailbox operations on its device path, so it must follow init. Tests add messages
 * through the emulator's control channel, add tables to the base with addMailbox, run runCheck and
 * inspect results with deviceCounts and the file helpers. cleanup releases operations, link,
 * emulator and notifier.
 */
#pragma once

#include "link/device_link.h"
#include "link/mailbox_operations.h"
#include "mail/auto_check.h"
#include "tables/lx_mailaccess_base.h"
#include "tables/lx_table_mailaccess.h"
#include "mail/report_model.h"
#include "mail/smtp_sender.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_message.h"
#include "support/capture_notifier.h"
#include "support/lxdevice_process.h"
#include "support/smtp_test_server.h"
#include "support/test_wav.h"

#include <QDir>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The mailbox check end to end: the device emulator on a pseudo-terminal, the device link and
// the check, for tests that also start a real SMTP server on loopback.
namespace device_check {

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as "<missing>" rather than as empty bytes, so a
    // comparison with expected content cannot pass on an absent file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline QStringList entries(const QString& folder)
{
    // Lists only files, hidden ones included, sorted by name; subfolders and their contents are
    // not listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    // Walks into subfolders and gives paths relative to `folder`; the sort makes the order stable
    // for comparisons.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

inline QByteArray line(const char* utf8, const QByteArray& rest = {})
{
    // Converts only the UTF-8 text to CP1251; `rest` is appended byte for byte.
    return Cp1251::fromUtf8(utf8) + rest;
}

// For checks that forward nothing: every send fails.
class FakeNoSender final : public MessageSender {
public:
    SendResult SendMessage(const QByteArray&, const QByteArray&, const QString&, bool) override
    {
        SendResult result;
        // Every call answers the same error number and leaves the other result fields at their
        // defaults.
        result.errorNumber = 111;
        return result;
    }
};

} // namespace device_check

class DeviceCheckFixture {
public:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_state;
    QString m_temp;
    QString m_unsent;
    QString m_wavFolder;
    std::unique_ptr<LxDeviceProcess> m_device;
    std::unique_ptr<DeviceLink> m_link;
    std::unique_ptr<MailboxOperations> m_ops;
    std::unique_ptr<LX_MAILACCESS_BASE> m_base;
    std::unique_ptr<ReportModel> m_report;
    std::unique_ptr<CaptureNotifier> m_notifier;

public:
    // Mailboxes in use on the device: owner number and password.
    bool startDevice(const QList<QPair<QByteArray, QByteArray>>& mailboxes, const QStringList& extra = {})
    {
        QByteArray settings;
        // One section per mailbox, numbered from 0, with CRLF line ends; {("25","63")} gives
        // "[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=63\r\n".
        for (int m = 0; m < mailboxes.size(); ++m) {
            settings += "[MAILBOX(" + QByteArray::number(m) + ")]\r\nisVisible=1\r\nOwnerNum="
                + mailboxes[m].first + "\r\nPwd=" + mailboxes[m].second + "\r\n";
        }
        QFile file(m_state + "/settings.lxc");
        // A short write counts as a failure, as does a missing state folder when init has not run.
        if (!file.open(QIODevice::WriteOnly) || file.write(settings) != settings.size())
            return false;
        file.close();
        m_device = std::make_unique<LxDeviceProcess>();
        QString error;
        if (!m_device->start(QStringList { "--state", m_state } + extra, &error)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        m_link = std::make_unique<DeviceLink>();
        // The link talks to the emulator's pseudo-terminal path, with 0 as the port setting.
        m_link->setPortSettings(0, QString::fromLocal8Bit(m_device->devicePath));
        m_link->setTempFolder(m_temp);
        m_ops = std::make_unique<MailboxOperations>(*m_link);
        return true;
    }

    // Records a message of `seconds` seconds into the mailbox of `owner`; answers its slot.
    int addMessage(const QByteArray& owner, bool isNew, int seconds = 1)
    {
        // The counter is shared by every test in the process, so WAV names and seeds never repeat
        // within a run and each message gets distinct audio.
        static int serial = 0;
        const QString wav = m_wavFolder + QStringLiteral("/in%1.wav").arg(++serial);
        // The byte count is seconds times 16000, so 2 seconds gives a 32000-byte file.
        writeTestWav(wav, seconds * 16000, quint32(serial));
        const QByteArray answer = m_device->control(
            "add-message " + owner + ' ' + QFile::encodeName(wav) + (isNew ? " new" : " old"));
        if (!answer.startsWith("OK "))
            qWarning("add-message: %s", answer.constData());
        // An answer "OK 3" gives slot 3; any other answer gives -1.
        return answer.startsWith("OK ") ? answer.mid(3).toInt() : -1;
    }

    LX_TABLE_MAILACCESS* addMailbox(const QByteArray& owner, bool save, bool forward, bool deleteAfter,
        const QByteArray& folder = {}, const QByteArray& address = {})
    {
        // The third argument is the base's current mailbox count as text: "0" for the first
        // mailbox added, "1" for the next.
        auto box = std::make_unique<LX_TABLE_MAILACCESS>(
            owner, owner, QByteArray::number(m_base->MailboxCount()), nullptr);
        box->FindRecord("OwnerNum")->SetValue(owner);
        box->FindRecord("PCSaveLocally")->SetValue(save ? "1" : "0");
        box->FindRecord("PCFwdToEmail")->SetValue(forward ? "1" : "0");
        box->FindRecord("PCDeleteAfterDownload")->SetValue(deleteAfter ? "1" : "0");
        box->FindRecord("PCDownloadPath")->SetValue(folder);
        box->FindRecord("PCFwdEmail")->SetValue(address);
        // Ownership moves into the base; the returned pointer stays valid as long as the base
        // keeps the table.
        return m_base->AddMailbox(std::move(box));
    }

    CheckResult runCheck(MessageSender& sender)
    {
        // Only an SmtpSender gets an abort hook, so the check can cut short a send in progress;
        // other senders run without one.
        SmtpSender* smtp = dynamic_cast<SmtpSender*>(&sender);
        AutoCheck check(*m_ops, sender, *m_report, m_temp, m_unsent);
        if (smtp)
            check.setSendAbort([smtp] { smtp->abort(); });
        return check.run(*m_base, QStringLiteral("/base.lmb"));
    }

    // The device's own view of a mailbox: how many messages, how many of them new.
    QPair<int, int> deviceCounts(const QByteArray& owner, const QByteArray& password = "63")
    {
        // A separate probe table keeps the read from touching the tables in the base.
        LX_TABLE_MAILACCESS probe(owner, owner, "0", nullptr);
        probe.FindRecord("OwnerNum")->SetValue(owner);
        probe.FindRecord("Pwd")->SetValue(password);
        // A failed read answers {-1, -1}, which tells it apart from an empty mailbox's {0, 0}.
        if (m_ops->ReadMailbox(probe) != 0)
            return { -1, -1 };
        const int total = probe.FindRecord("RTTotalMsgs")->GetInt();
        int fresh = 0;
        for (int i = 0; i < total; ++i)
            fresh += probe.FindRecord("RTIsNew[" + QByteArray::number(i) + "]")->GetInt();
        return { total, fresh };
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_state = m_dir->filePath("state");
        m_temp = m_dir->filePath("temp/");
        m_unsent = m_dir->filePath("Unsent/");
        m_wavFolder = m_dir->filePath("wav");
        // mkpath also creates missing parents, so the order of the folders does not matter.
        for (const QString& f : { m_state, m_temp, m_unsent, m_wavFolder })
            QDir().mkpath(f);
        m_base = std::make_unique<LX_MAILACCESS_BASE>("LX_BASE_MAILACCESS", "b", "29", nullptr);
        m_report = std::make_unique<ReportModel>();
        m_notifier = std::make_unique<CaptureNotifier>();
    }

    void cleanup()
    {
        // The operations were constructed from *m_link, so they are released before the link, and
        // the link before the emulator it talks to.
        m_ops.reset();
        m_link.reset();
        m_device.reset();
        m_notifier.reset();
    }
};
