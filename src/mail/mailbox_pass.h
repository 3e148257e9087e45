#pragma once

#include "mail/delivery_ledger.h"
#include "mail/email_audio.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

class LX_TABLE_MAILACCESS;
class MailboxDevice;
struct MailboxMessage;
class MessageSender;
class Report;

// What one pass over a mailbox did. The report says it in words; the headless check turns
// `failures` into its exit status.
struct MailboxPassResult {
    int failures = 0; // steps that ended in an error (each wrote a line saying so)
    int downloaded = 0; // messages downloaded (or found complete in the temp folder)
    int kept = 0; // downloaded messages kept somewhere (local folder, sent, or parked)
    bool stopped = false; // the pass ended early because a stop was asked for
    int readError = 0; // the link's result when the mailbox could not be reached or read; 0 when read
    int notKept = 0; // downloaded messages kept nowhere (no local copy, not sent, not parked)
};

// One pass over one mailbox of the mailbox base: logs into the mailbox, reads its state,
// downloads every new message as a WAV file into the temp folder, copies it into the mailbox's
// download folder, forwards it by e-mail, and deletes the handled messages from the device,
// writing a report line for every step:
//
//   "Подключение к ящику 25... OK"
//   "Новых сообщений: 1, всего сообщений: 3"
//   "Загрузка сообщения 1/1... OK"
//   "Cообщение помещено в папку /home/user/messages"
//   "Отправка сообщения на owner@example.org... OK"
//   "Удаление сообщений из устройства... OK"
//
// Nothing is lost, mislabelled or delivered twice:
//   - a message is known by its descriptor, never by its slot alone: the device keeps working
//     between the pass's log-ins (callers leave messages, owners delete them by telephone and
//     the list closes up), so the log-in that downloads a message finds it in the device's
//     current list first and confirms it after the transfer; a message deleted meanwhile is
//     left alone ("Сообщение <file name> удалено из ящика до загрузки"). Audio is never kept
//     under another message's name;
//   - a message is marked read, or deleted, only once it is kept somewhere: its local copy was
//     written, or the e-mail server accepted it, or it was parked in the Unsent folder. This
//     happens in one closing log-in after the downloads ("Удаление сообщений из
//     устройства... " with deletion on, "Отметка сообщений как прочитанных... " without),
//     where each message is again found by its descriptor. A message kept nowhere stays new on
//     the device and the report says so. A refused " setp " or " del " is a failed step with a
//     line of its own ("Сообщение <file name> не удалено из устройства: Ошибка 3");
//   - every delivery is written into the delivery ledger (for a message with several recipients:
//     those the server took it for, and those it waits for in the Unsent folder); a message
//     that the device still shows as new although the ledger knows it as delivered is not
//     delivered again, only marked read or deleted ("Загрузка сообщения 1/1... Сообщение уже
//     доставлено ранее");
//   - files appear in the temp folder and in the download folder only once complete (a
//     download lands in a private staging folder first, a local copy is written under a
//     temporary name and renamed), so a dropped line never leaves a part of a message where a
//     later pass or the user would take it for the whole;
//   - a descriptor without a readable time stamp (or with too few fields) does not stop the
//     pass: the message is downloaded under a name built from its record code, the owner
//     number and the time of the download ("message-25-5001-261213030455.wav"), and a report
//     line says what was wrong.
//
// Stopping: when `stopRequested` answers true (the device operation under way has then been
// asked to end at its next wait and returns 101), the pass starts no further device operation
// and no further send; what was downloaded and kept stays, the rest stays new on the device.
class MailboxPass {
public:
    MailboxPass(MailboxDevice& device, MessageSender& sender, Report& report, QString tempFolder,
        QString unsentFolder);

    // Asked before every step; true ends the pass there.
    void setStopRequested(std::function<bool()> stopRequested) { m_stopRequested = std::move(stopRequested); }
    // Where deliveries are recorded and looked up; null (the default) keeps no ledger. Not owned.
    void setLedger(DeliveryLedger* ledger) { m_ledger = ledger; }
    // The sound format of forwarded messages (ForwardMessage); the local copy stays WAV.
    void setAudioFormat(AudioFormat format) { m_audioFormat = format; }
    // The clock of the fallback names and of "today" in the e-mail subject (tests fix it).
    void setClock(std::function<QDateTime()> now) { m_now = std::move(now); }

    MailboxPassResult run(LX_TABLE_MAILACCESS& mailbox);

    // The name a message gets when its descriptor has no usable time stamp.
    static QByteArray fallbackFileName(const QByteArray& owner, const QByteArray& code, const QDateTime& now);

private:
    struct MessageName {
        QByteArray fileName; // cp1251, a plain file name
        QByteArray dateText; // for the e-mail subject
        QByteArray problem; // what was wrong with the descriptor; empty when nothing
    };

    MessageName nameOf(const LX_TABLE_MAILACCESS& mailbox, int index, const QByteArray& owner) const;
    // Downloads into the staging folder and moves the complete file into the temp folder.
    int download(LX_TABLE_MAILACCESS& mailbox, const MailboxMessage& message, const QString& fileName);
    // Adds a delivery to the ledger; a ledger that cannot be written is reported.
    void remember(DeliveryLedger::Kind kind, const QByteArray& owner, const QByteArray& descriptor,
        const QByteArray& where);
    // Copies the message into the download folder; true when the copy is complete there.
    bool saveLocally(const QString& tempPath, const QByteArray& folderText, MailboxPassResult& result);
    bool stopRequested() const { return m_stopRequested && m_stopRequested(); }

    MailboxDevice& m_device;
    MessageSender& m_sender;
    Report& m_report;
    QString m_tempFolder; // ends in "/"
    QString m_unsentFolder; // ends in "/"
    DeliveryLedger* m_ledger = nullptr;
    AudioFormat m_audioFormat = AudioFormat::Wav;
    std::function<bool()> m_stopRequested;
    std::function<QDateTime()> m_now;
};
