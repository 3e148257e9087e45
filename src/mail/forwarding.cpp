#include "mail/forwarding.h"

#include "mail/mail_recipients.h"
#include "mail/message_sender.h"
#include "mail/report.h"
#include "mail/unsent_queue.h"
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace {

QByteArray errorLine(int errorNumber)
{
    return CP("Ошибка ") + QByteArray::number(errorNumber);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The recipients of `address`; the text itself when it names none, so that the send refuses it
// and the report shows it as it is.
QByteArrayList recipientsOf(const QByteArray& address)
{
    const QByteArrayList recipients = MailRecipients::split(address);
    return recipients.isEmpty() ? QByteArrayList { address } : recipients;
}

// " для a@example.org, b@example.org" when a line is about some of the message's recipients;
// nothing when it is about all of them.
QByteArray forWhom(const QByteArrayList& addresses, const QByteArrayList& all)
{
    return addresses == all ? QByteArray() : CP(" для ") + MailRecipients::shown(addresses);
}

// A line for each recipient refused while others got the message. Answers those refused for
// now (4xx), who wait for a later send; those refused for good go to `refusedForGood`.
QByteArrayList reportRefusals(Report& report, const SendResult& result, QByteArrayList& refusedForGood)
{
    QByteArrayList waiting;
    for (const RecipientRefusal& refusal : result.refusedRecipients) {
        if (refusal.temporary()) {
            report.write(CP("Адрес ") + refusal.address + CP(" временно не принят сервером: ")
                    + errorLine(refusal.replyCode),
                ReportKind::NewLine);
            waiting.append(refusal.address);
        } else {
            report.write(
                CP("Адрес ") + refusal.address + CP(" не принят сервером: ") + errorLine(refusal.replyCode),
                ReportKind::NewLine);
            refusedForGood.append(refusal.address);
        }
    }
    return waiting;
}

struct Parking {
    QByteArrayList parked; // waiting in the Unsent folder
    QByteArrayList refused; // a name that cannot be a file name
    QByteArrayList failed; // the file could not be written
};

// Parks the message for `recipients`: in one file naming them all, or, when that name cannot
// be used (too long, or one address unfit for a file name), in one file per recipient.
Parking park(const QString& wavPath, const QString& unsentFolder, const QByteArray& messageFileName,
    const QByteArray& owner, const QByteArrayList& recipients)
{
    Parking parking;
    const auto place = [&](const QByteArrayList& group, UnsentQueue::ParkResult parked) {
        switch (parked) {
        case UnsentQueue::ParkResult::Parked:
        case UnsentQueue::ParkResult::AlreadyParked:
            parking.parked += group;
            break;
        case UnsentQueue::ParkResult::Refused:
            parking.refused += group;
            break;
        case UnsentQueue::ParkResult::Failed:
            parking.failed += group;
            break;
        }
    };
    const auto parkFor = [&](const QByteArrayList& group) {
        return UnsentQueue::park(
            wavPath, unsentFolder, messageFileName, owner, MailRecipients::listed(group));
    };
    const UnsentQueue::ParkResult together = parkFor(recipients);
    if (together != UnsentQueue::ParkResult::Refused || recipients.size() == 1) {
        place(recipients, together);
        return parking;
    }
    for (const QByteArray& recipient : recipients)
        place({ recipient }, parkFor({ recipient }));
    return parking;
}

void reportParking(Report& report, const Parking& parking, const QByteArrayList& all)
{
    // "Coo" in Latin letters, the rest in Cyrillic.
    if (!parking.parked.isEmpty()) {
        report.write(CP("Cooбщение") + forWhom(parking.parked, all)
                + CP(" помещено в папку \\Unsent и будет отправлено позже."),
            ReportKind::NewLine);
    }
    if (!parking.refused.isEmpty()) {
        report.write(CP("Сообщение") + forWhom(parking.refused, all)
                + CP(" не помещено в папку \\Unsent: адрес или номер ящика недопустим в имени файла"),
            ReportKind::NewLine);
    }
    if (!parking.failed.isEmpty()) {
        report.write(
            CP("Не удалось поместить сообщение") + forWhom(parking.failed, all) + CP(" в папку \\Unsent"),
            ReportKind::NewLine);
    }
}

// After a send that some recipients of a parked message got: the parked file keeps waiting for
// `waiting` alone, under the name that lists just them.
void keepWaiting(
    Report& report, const QString& folder, const UnsentQueue::Entry& entry, const QByteArrayList& waiting)
{
    const std::optional<QString> name = UnsentQueue::parkedName(
        entry.stem + Cp1251::fromUnicode(entry.extension), entry.owner, MailRecipients::listed(waiting));
    if (name && *name == entry.fileName)
        return;
    const QFileInfo target(folder + name.value_or(QString()));
    if (name && (target.exists() || target.isSymLink())) {
        // Parked for them already: that file sends it.
        QFile::remove(folder + entry.fileName);
        return;
    }
    if (!name || !QFile::rename(folder + entry.fileName, target.filePath())) {
        report.write(CP("Не удалось переименовать файл ") + Cp1251::fromUnicode(entry.fileName)
                + CP(" в папке \\Unsent: сообщение будет отправлено повторно всем его адресатам"),
            ReportKind::NewLine);
    }
}

// The file to attach: `wavPath` itself, or its sound compressed into `format` in a file beside
// it (removed with the object). A failure to compress is reported and leaves the WAV.
class Attachment {
public:
    Attachment(Report& report, const QString& wavPath, const QByteArray& messageFileName, AudioFormat format)
        : m_path(wavPath)
        , m_name(messageFileName)
    {
        if (format == AudioFormat::Wav)
            return;
        QByteArray why;
        QFile in(wavPath);
        std::optional<QByteArray> encoded;
        if (!in.open(QIODevice::ReadOnly))
            why = CP("файл не прочитан");
        else
            encoded = EmailAudio::encode(in.readAll(), format, &why);
        const QString name
            = EmailAudio::stemOf(Cp1251::toUnicode(messageFileName)) + EmailAudio::extension(format);
        const QString path = QFileInfo(wavPath).dir().filePath(name);
        if (encoded) {
            QSaveFile out(path);
            if (out.open(QIODevice::WriteOnly) && out.write(*encoded) == encoded->size() && out.commit()) {
                m_path = m_encoded = path;
                m_name = Cp1251::fromUnicode(name);
                return;
            }
            why = CP("файл не записан");
        }
        report.write(
            CP("Не удалось сжать сообщение ") + messageFileName + " (" + why + CP("), отправляется файл WAV"),
            ReportKind::NewLine);
    }
    ~Attachment()
    {
        if (!m_encoded.isEmpty())
            QFile::remove(m_encoded);
    }
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    const QString& path() const { return m_path; }
    const QByteArray& name() const { return m_name; }

private:
    QString m_path;
    QByteArray m_name;
    QString m_encoded;
};

} // namespace

ForwardOutcome ForwardMessage(MessageSender& sender, Report& report, const QString& unsentFolder,
    const QString& wavPath, const QByteArray& messageFileName, const QByteArray& dateText,
    const QByteArray& address, const QByteArray& owner, AudioFormat format)
{
    const Attachment attachment(report, wavPath, messageFileName, format);
    const QByteArrayList recipients = recipientsOf(address);
    report.write(
        CP("Отправка сообщения на ") + MailRecipients::shown(recipients) + "... ", ReportKind::OpenLine);
    const SendResult result = sender.SendVoiceMessage(
        address, { owner, dateText, attachment.name(), {} }, attachment.path(), true);
    ForwardOutcome outcome;
    Parking parking;
    if (result.ok) {
        report.write("OK", ReportKind::CompleteLine);
        outcome.result = ForwardResult::Sent;
        for (const QByteArray& recipient : recipients) {
            const bool refused = std::any_of(result.refusedRecipients.begin(), result.refusedRecipients.end(),
                [&](const RecipientRefusal& refusal) { return refusal.address == recipient; });
            if (!refused)
                outcome.sentTo.append(recipient);
        }
        const QByteArrayList waiting = reportRefusals(report, result, outcome.refused);
        if (waiting.isEmpty())
            return outcome;
        parking = park(attachment.path(), unsentFolder, attachment.name(), owner, waiting);
    } else {
        report.write(errorLine(result.errorNumber), ReportKind::CompleteLine);
        parking = park(attachment.path(), unsentFolder, attachment.name(), owner, recipients);
        outcome.result = parking.parked.isEmpty() ? ForwardResult::NotKept : ForwardResult::Parked;
    }
    reportParking(report, parking, recipients);
    outcome.parkedFor = parking.parked;
    outcome.notKept = parking.refused + parking.failed;
    return outcome;
}

UnsentPassResult UnsentPass(MessageSender& sender, Report& report, const QString& unsentFolder,
    const std::function<bool()>& stopRequested)
{
    UnsentPassResult pass;
    const QString folder = withSlash(unsentFolder);
    if (UnsentQueue::list(folder).isEmpty())
        return pass;
    // One pass at a time over a folder, across the programs of the user (the window's automatic
    // mode, `lirexctl check` and the watches): two passes would both send a message parked
    // before they began. A pass that finds another under way leaves the folder to it. The lock
    // of a live program is never taken over, however long its sends take.
    QLockFile passLock(folder + QStringLiteral(".pass.lock"));
    passLock.setStaleLockTime(0);
    if (!passLock.tryLock(0)) {
        report.write(CP("Папка \\Unsent обрабатывается другой программой"), ReportKind::NewLine);
        return pass;
    }
    // What is there now: another pass may have sent some meanwhile.
    const QStringList files = UnsentQueue::list(folder);
    if (files.isEmpty())
        return pass;
    report.write(CP("Отправка сообщений из папки \\Unsent..."), ReportKind::NewLine);
    for (const QString& fileName : files) {
        if (stopRequested && stopRequested())
            break;
        const std::optional<UnsentQueue::Entry> entry = UnsentQueue::parse(fileName);
        if (!entry)
            continue;
        // The message goes out under its own name.
        const QString copy = folder + Cp1251::toUnicode(entry->stem) + entry->extension;
        QFile::remove(copy);
        QFile::copy(folder + fileName, copy);

        const VoiceMessageFacts facts { entry->owner, UnsentQueue::dateText(entry->stem),
            entry->stem + Cp1251::fromUnicode(entry->extension), {} };
        report.write(
            CP("Отправка сообщения на ") + MailRecipients::shown(recipientsOf(entry->address)) + "... ",
            ReportKind::OpenLine);
        const SendResult result = sender.SendVoiceMessage(entry->address, facts, copy, true);
        if (result.ok) {
            report.write("OK", ReportKind::CompleteLine);
            ++pass.sent;
            QByteArrayList refusedForGood;
            const QByteArrayList waiting = reportRefusals(report, result, refusedForGood);
            if (waiting.isEmpty())
                QFile::remove(folder + fileName);
            else
                keepWaiting(report, folder, *entry, waiting);
            if (!result.refusedRecipients.isEmpty())
                ++pass.failed;
        } else {
            report.write(errorLine(result.errorNumber), ReportKind::CompleteLine);
            ++pass.failed;
        }
        QFile::remove(copy);
    }
    return pass;
}
