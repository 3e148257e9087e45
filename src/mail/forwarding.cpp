#include "mail/forwarding.h"

#include "mail/message_sender.h"
#include "mail/report.h"
#include "mail/unsent_queue.h"
#include "model/cp1251.h"

#include <QFile>

namespace {

QByteArray errorLine(const SendResult& result)
{
    return CP("Ошибка ") + QByteArray::number(result.errorNumber);
}

QString withSlash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QByteArray voiceMessageSubject(const QByteArray& owner, const QByteArray& dateText)
{
    return CP("Голосовое сообщение на ящик ") + owner + CP(" в ") + dateText;
}

ForwardResult ForwardMessage(MessageSender& sender, Report& report, const QString& unsentFolder,
    const QString& wavPath, const QByteArray& messageFileName, const QByteArray& dateText,
    const QByteArray& address, const QByteArray& owner)
{
    report.write(CP("Отправка сообщения на ") + address + "... ", ReportKind::OpenLine);
    const SendResult result
        = sender.SendMessage(address, voiceMessageSubject(owner, dateText), wavPath, true);
    if (result.ok) {
        report.write("OK", ReportKind::CompleteLine);
        return ForwardResult::Sent;
    }
    report.write(errorLine(result), ReportKind::CompleteLine);

    switch (UnsentQueue::park(wavPath, unsentFolder, messageFileName, owner, address)) {
    case UnsentQueue::ParkResult::Parked:
    case UnsentQueue::ParkResult::AlreadyParked:
        // "Coo" in Latin letters, the rest in Cyrillic.
        report.write(
            CP("Cooбщение помещено в папку \\Unsent и будет отправлено позже."), ReportKind::NewLine);
        return ForwardResult::Parked;
    case UnsentQueue::ParkResult::Refused:
        report.write(
            CP("Сообщение не помещено в папку \\Unsent: адрес или номер ящика недопустим в имени файла"),
            ReportKind::NewLine);
        return ForwardResult::NotKept;
    case UnsentQueue::ParkResult::Failed:
        break;
    }
    report.write(CP("Не удалось поместить сообщение в папку \\Unsent"), ReportKind::NewLine);
    return ForwardResult::NotKept;
}

UnsentPassResult UnsentPass(MessageSender& sender, Report& report, const QString& unsentFolder,
    const std::function<bool()>& stopRequested)
{
    UnsentPassResult pass;
    const QString folder = withSlash(unsentFolder);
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
        const QString copy = folder + Cp1251::toUnicode(entry->stem) + QStringLiteral(".wav");
        QFile::remove(copy);
        QFile::copy(folder + fileName, copy);

        const QByteArray subject = voiceMessageSubject(entry->owner, UnsentQueue::dateText(entry->stem));
        report.write(CP("Отправка сообщения на ") + entry->address + "... ", ReportKind::OpenLine);
        const SendResult result = sender.SendMessage(entry->address, subject, copy, true);
        if (result.ok) {
            report.write("OK", ReportKind::CompleteLine);
            QFile::remove(folder + fileName);
            ++pass.sent;
        } else {
            report.write(errorLine(result), ReportKind::CompleteLine);
            ++pass.failed;
        }
        QFile::remove(copy);
    }
    return pass;
}
