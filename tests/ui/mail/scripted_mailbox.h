/*
 * Stands in for the mailbox device in UI tests and keeps the mailbox as a list of messages in
 * memory. ReadMailbox copies that list into the table's message and new-flag records. Downloads
 * write a WAV into the requested folder and can mark the slot heard, and deletes remove entries
 * from the list. Reads, writes, downloads, deletes, clears and finish steps each append a short
 * text to calls, so tests can compare the exact sequence. The result fields make single kinds of
 * operation fail, and downloads of slots listed in lineAudio go through sendOverLine, which paces
 * the bytes against a simulated clock and reports them to the installed transfer observer.
 */
#pragma once

#include "link/audio_codec.h"
#include "link/mailbox_device.h"
#include "link/transfer_observer.h"
#include "tables/lx_table_mailaccess.h"
#include "support/test_wav.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QStringList>
#include <functional>

// A mailbox on a device that exists only in memory: messages with descriptors and new flags,
// and a result to answer for each kind of operation. Every call is noted in `calls`.
class ScriptedMailbox final : public MailboxDevice {
public:
    // descriptor is copied unchanged into the slot's RTMessages record; isNew becomes its RTIsNew
    // flag and is cleared by a download with markRead or by a finish step that is not a delete.
    struct Message {
        QByteArray descriptor;
        bool isNew = true;
    };

    bool quiet() const override { return m_quiet; }
    void setQuiet(bool on) override { m_quiet = on; }

    LinkResult ReadMailbox(LX_TABLE_MAILACCESS& table) override
    {
        calls.append(QStringLiteral("read"));
        // A scripted failure returns before any record is touched, so the table keeps what it
        // held.
        if (readResult != Link::kOk)
            return readResult;
        // SetValue can change the table's State; saving it here and restoring it below keeps a
        // read from counting as an edit, which the tests check as State staying 1.
        const qint8 state = table.State;
        table.FindRecord("RTTotalMsgs")->SetValue(QByteArray::number(messages.size()));
        // Every slot up to kMessageSlots is written: slots past the list get "-" and flag "0", so
        // a shorter list also overwrites entries left by an earlier read.
        for (int i = 0; i < LX_TABLE_MAILACCESS::kMessageSlots; ++i) {
            const bool used = i < messages.size();
            table.FindRecord(messageKey(i))->SetValue(used ? messages[i].descriptor : QByteArray("-"));
            table.FindRecord(flagKey(i))->SetValue(used && messages[i].isNew ? "1" : "0");
        }
        table.State = state; // a read is no change of the base
        return Link::kOk;
    }

    LinkResult WriteMailbox(LX_TABLE_MAILACCESS& table) override
    {
        calls.append(QStringLiteral("write"));
        // Records the device text before returning the scripted result, so even a failing write
        // can be inspected.
        written = table.GetDeviceText();
        return writeResult;
    }

    LinkResult DownloadMailboxMessage(LX_TABLE_MAILACCESS& table, const QByteArray& code,
        const QString& folder, const QString& wanted, bool markRead, QString* savedPath = nullptr) override
    {
        // Noted before any check, so failed and out-of-range downloads still show in calls.
        calls.append(QStringLiteral("dl ") + QString::fromLatin1(code));
        if (downloadResult != Link::kOk)
            return downloadResult;
        // The slot is the code after its first character: code "5002" leaves "002", which is slot
        // 2.
        const int index = code.mid(1).toInt();
        if (index < 0 || index >= messages.size())
            return Link::kNoSuchFile;
        const QString path = QDir(folder).filePath(wanted);
        if (lineAudio.contains(index)) {
            // Any result other than kOk is passed straight back, and then the message keeps its
            // new flag.
            if (const LinkResult r = sendOverLine(lineAudio[index], path))
                return r;
        } else {
            // Without line audio the file is a generated WAV built from index + 1, so each slot's
            // file differs.
            writeTestWav(path, 8000, quint32(index + 1));
        }
        if (markRead) {
            messages[index].isNew = false;
            // Clears the flag in the table as well as in the list, restoring State so marking a
            // message heard is no edit of the table.
            const qint8 state = table.State;
            table.FindRecord(flagKey(index))->SetValue("0");
            table.State = state;
        }
        if (savedPath)
            *savedPath = path;
        return Link::kOk;
    }

    LinkResult DeleteMailboxMessage(LX_TABLE_MAILACCESS&, const QByteArray& code) override
    {
        calls.append(QStringLiteral("del ") + QString::fromLatin1(code));
        const int index = code.mid(1).toInt();
        if (deleteResult != Link::kOk)
            return deleteResult;
        if (index < 0 || index >= messages.size())
            return Link::kNoSuchFile;
        // removeAt shifts every later message down one slot, so later codes then name different
        // messages.
        messages.removeAt(index);
        return Link::kOk;
    }

    LinkResult DeleteMailboxMessages(LX_TABLE_MAILACCESS& table, const QList<QByteArray>& codes) override
    {
        // Stops at the first failure; deletes done before it stay done.
        for (const QByteArray& code : codes) {
            if (const LinkResult r = DeleteMailboxMessage(table, code))
                return r;
        }
        return Link::kOk;
    }

    // Slots never move here: each step goes to the slot it names.
    LinkResult FinishMessages(LX_TABLE_MAILACCESS& table, QList<MessageStep>& steps) override
    {
        // Keeps the first result that is not kOk while still running every step after it.
        LinkResult first = Link::kOk;
        for (MessageStep& step : steps) {
            if (step.action == MessageStep::Action::Delete) {
                step.result = DeleteMailboxMessage(table, step.message.code());
            } else {
                // A step that is not a delete is noted as "setp" with 6000 plus its slot and keeps
                // the result it came with; a slot outside the list is only noted.
                calls.append(QStringLiteral("setp ") + QString::number(6000 + step.message.slot));
                if (step.message.slot >= 0 && step.message.slot < messages.size())
                    messages[step.message.slot].isNew = false;
            }
            if (first == Link::kOk)
                first = step.result;
        }
        return first;
    }

    LinkResult ClearMailbox(LX_TABLE_MAILACCESS&) override
    {
        calls.append(QStringLiteral("clear"));
        messages.clear();
        return Link::kOk;
    }

    // Counts stop requests; the deferred-load test expects exactly one.
    void stop() override { ++stops; }
    void setTransferObserver(TransferObserver* observer) override { m_observer = observer; }

    // The line of the downloads. A message whose device audio is given here travels in blocks
    // of 1024 bytes at `lineBytesPerSecond`, shown to the transfer observer as they arrive;
    // `lineTick` is called for every 10 ms of the line's time (the test's clock). Its file is
    // the WAV of that audio. With `lineDropAfter` >= 0 the line breaks once that many bytes
    // have arrived: the download answers 100 and leaves no file.
    QMap<int, QByteArray> lineAudio;
    double lineBytesPerSecond = 3471;
    std::function<void()> lineTick;
    qint64 lineDropAfter = -1;

    // messageKey(2) gives "RTMessages[2]" and flagKey(2) gives "RTIsNew[2]", the record keys
    // ReadMailbox fills.
    static QByteArray messageKey(int i) { return "RTMessages[" + QByteArray::number(i) + ']'; }
    static QByteArray flagKey(int i) { return "RTIsNew[" + QByteArray::number(i) + ']'; }

    QList<Message> messages;
    LinkResult readResult = Link::kOk;
    LinkResult writeResult = Link::kOk;
    LinkResult downloadResult = Link::kOk;
    LinkResult deleteResult = Link::kOk;
    QStringList calls;
    QByteArray written;
    int stops = 0;

private:
    LinkResult sendOverLine(const QByteArray& audio, const QString& path)
    {
        // The observer learns the total size before any block.
        if (m_observer)
            m_observer->transferStarted("message.lxm", audio.size());
        // dueMs is the line time owed for all blocks so far and lineMs the ticks already given; at
        // 2048 bytes per second a 1024-byte block adds 500 ms, so lineTick runs 50 times, at
        // lineMs 0 to 490.
        double dueMs = 0;
        qint64 lineMs = 0;
        for (qint64 sent = 0; sent < audio.size();) {
            const qint64 block = qMin<qint64>(1024, audio.size() - sent);
            dueMs += block * 1000.0 / lineBytesPerSecond;
            for (; lineMs < dueMs; lineMs += 10) {
                if (lineTick)
                    lineTick();
            }
            // The break is checked after the block's ticks but before its data is shown: with
            // lineDropAfter 1024 the first block arrives and the line breaks at the start of the
            // second.
            if (lineDropAfter >= 0 && sent >= lineDropAfter) {
                if (m_observer)
                    m_observer->transferEnded(false);
                // Returns before any file is written, so a broken line leaves nothing at path.
                return Link::kNoAnswer;
            }
            if (m_observer)
                m_observer->transferData(QByteArrayView(audio).sliced(sent, block));
            sent += block;
        }
        QByteArray wav;
        // The WAV is converted only after all blocks have arrived.
        adpcmToWavData(audio, wav);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
            return Link::kAudioFailed;
        file.close();
        if (m_observer)
            m_observer->transferEnded(true);
        return Link::kOk;
    }

    TransferObserver* m_observer = nullptr;
    bool m_quiet = false;
};
