#pragma once

#include "link/audio_codec.h"
#include "link/device_lock.h"
#include "mail/delivery_ledger.h"
#include "support/device_check_fixture.h"
#include "support/fake_message_sender.h"

#include <QElapsedTimer>

namespace {

// The device link's mailbox operations with a hook before each: "read", "download 1",
// "download 2", ..., "finish". The hook changes the mailbox the way the device's other users
// would between two log-ins of the check.
class HookedDevice final : public MailboxDevice {
public:
    explicit HookedDevice(MailboxDevice& inner)
        : m_inner(inner)
    {
    }
    std::function<void(const QString&)> before;

    bool quiet() const override { return m_inner.quiet(); }
    void setQuiet(bool on) override { m_inner.setQuiet(on); }
    QString devicePath() const override { return m_inner.devicePath(); }
    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& t) override
    {
        hook(QStringLiteral("read"));
        return m_inner.ReadMailbox(t);
    }
    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& t) override { return m_inner.WriteMailbox(t); }
    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& t, const QByteArray& c, const QString& f,
        const QString& w, bool m, QString* s) override
    {
        return m_inner.DownloadMailboxMessage(t, c, f, w, m, s);
    }
    LinkResult DownloadMessage(LX_TABLE_MAILACCESS& t, const MailboxMessage& message, const QString& f,
        const QString& w, bool m, QString* s) override
    {
        hook(QStringLiteral("download %1").arg(++m_downloads));
        return m_inner.DownloadMessage(t, message, f, w, m, s);
    }
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& t, QList<MessageStep>& steps) override
    {
        hook(QStringLiteral("finish"));
        return m_inner.FinishMessages(t, steps);
    }
    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS& t, const QByteArray& c) override
    {
        return m_inner.DeleteMailboxMessage(t, c);
    }
    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& t, const QList<QByteArray>& c) override
    {
        return m_inner.DeleteMailboxMessages(t, c);
    }
    LinkResult ClearMailbox(LX_TABLE_MAILACCESS& t) override { return m_inner.ClearMailbox(t); }
    void stop() override { m_inner.stop(); }

private:
    void hook(const QString& point)
    {
        if (before)
            before(point);
    }
    MailboxDevice& m_inner;
    int m_downloads = 0;
};

// The device name of a delivered file "<stamp>-<duration>-<name>.wav".
QString nameOfFile(const QString& fileName)
{
    return fileName.section(QLatin1Char('-'), -1).section(QLatin1Char('.'), 0, 0);
}

} // namespace

// Checks of a mailbox that changes while it is checked, against the device emulator: every
// message gets audio of its own, e-mails are recorded, deliveries go into a ledger of the test.
class ChangingMailboxFixture : public DeviceCheckFixture {
protected:
    // The WAV that a download of each message must give, by the device's name of the message.
    QMap<QString, QByteArray> m_audio;
    int m_added = 0;
    std::unique_ptr<DeliveryLedger> m_ledger;
    FakeMessageSender m_sender;
    // Files e-mailed with audio other than that of the message they are named after.
    QStringList m_wrongAudio;

    // Records a message with audio of its own; answers the device's name for it ("M0003").
    QString leaveMessage(const QByteArray& owner, bool isNew = true)
    {
        const QString wavPath = m_wavFolder + QStringLiteral("/in%1.wav").arg(++m_added);
        const QByteArray wav = writeTestWav(wavPath, 8000 + 2000 * m_added, quint32(1000 + m_added));
        const QByteArray answer = m_device->control(
            "add-message " + owner + ' ' + QFile::encodeName(wavPath) + (isNew ? " new" : " old"));
        if (!answer.startsWith("OK "))
            qWarning("add-message: %s", answer.constData());
        // The device converts to its audio as the program does; a download converts back.
        QByteArray adpcm;
        QByteArray expected;
        if (wavToAdpcmData(wav, adpcm) != AudioResult::Ok
            || adpcmToWavData(adpcm, expected) != AudioResult::Ok)
            qWarning("cannot convert the test audio");
        const QString name = QStringLiteral("M%1").arg(m_added, 4, 10, QLatin1Char('0'));
        m_audio.insert(name, expected);
        return name;
    }

    // The device's list of the mailbox: "M0001 new", "M0002 old", ...
    QStringList deviceList(const QByteArray& owner)
    {
        LX_TABLE_MAILACCESS probe(owner, owner, "0", nullptr);
        probe.FindRecord("OwnerNum")->SetValue(owner);
        probe.FindRecord("Pwd")->SetValue("63");
        if (m_ops->ReadMailbox(probe) != 0)
            return { QStringLiteral("<unreadable>") };
        QStringList list;
        for (int i = 0; i < probe.FindRecord("RTTotalMsgs")->GetInt(); ++i) {
            const QByteArray d = probe.FindRecord("RTMessages[" + QByteArray::number(i) + "]")->GetValue();
            list.append(QString::fromLatin1(d.split(':').value(1))
                + (probe.FindRecord("RTIsNew[" + QByteArray::number(i) + "]")->GetInt() ? QStringLiteral(" new")
                                                                                        : QStringLiteral(" old")));
        }
        return list;
    }

    CheckResult check(MailboxDevice& device)
    {
        AutoCheck check(device, m_sender, *m_report, m_temp, m_unsent);
        check.setLedger(m_ledger.get());
        return check.run(*m_base, QStringLiteral("/base.lmb"));
    }

    // The names of the messages e-mailed so far, in order; each e-mail's audio compared with
    // the message it is named after.
    QStringList sentNames()
    {
        QStringList names;
        for (const FakeMessageSender::Sent& sent : m_sender.sends) {
            const QString name = nameOfFile(sent.fileName);
            names.append(name);
            if (sent.bytes != m_audio.value(name)) {
                qWarning("%s was e-mailed with other audio (%d bytes, %d expected)", qPrintable(sent.fileName),
                    int(sent.bytes.size()), int(m_audio.value(name).size()));
                m_wrongAudio.append(sent.fileName);
            }
        }
        return names;
    }

    // Whether a line of the report contains `utf8`.
    static bool reportHas(const QByteArrayList& lines, const char* utf8)
    {
        for (const QByteArray& l : lines) {
            if (l.contains(Cp1251::fromUtf8(utf8)))
                return true;
        }
        return false;
    }


    void initChanges()
    {
        DeviceCheckFixture::init();
        m_audio.clear();
        m_added = 0;
        m_sender.sends.clear();
        m_sender.failure = 0;
        m_wrongAudio.clear();
        m_ledger = std::make_unique<DeliveryLedger>(m_dir->filePath("ledger.txt"));
    }
    void cleanupChanges()
    {
        QCOMPARE(m_wrongAudio, QStringList());
        DeviceCheckFixture::cleanup();
    }
};
