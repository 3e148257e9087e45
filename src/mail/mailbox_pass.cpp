/*
 * Runs one check of a mailbox. It reads the mailbox's state from the device, collects the slots
 * flagged new, and works through each one: it names it from its descriptor (or a fallback name),
 * downloads it through a staging folder into the temp folder, copies it to the download folder and
 * forwards it, recording each delivery in the ledger when one is set. Messages that were kept, or
 * that the ledger already knows as delivered, are gathered into one list of closing steps, which
 * FinishMessages carries out after the loop. Every step writes report lines and adds to the
 * MailboxPassResult. The stop callback is asked before each device operation; an early return
 * leaves unclosed messages new on the device.
 */
#include "mail/mailbox_pass.h"

#include "core/file_copy.h"
#include "link/mailbox_device.h"
#include "mail/delivery_ledger.h"
#include "mail/forwarding.h"
#include "mail/mail_recipients.h"
#include "mail/report.h"
#include "model/cp1251.h"
#include "model/lx_error.h"
#include "model/lx_message.h"
#include "tables/lx_table_mailaccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// A name longer than this (in bytes) is not used: with the folder and the parked suffix it
// could pass the file system's limit.
constexpr qsizetype kMaxNameBytes = 160;

// Where downloads land until they are complete; inside the temp folder, so that the final
// move is a rename within one file system.
const char kStagingFolder[] = ".download/";

// An empty folder stays empty; any other folder gets exactly one trailing slash, so callers can
// append file names directly.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QByteArray errorText(int code)
{
    return CP("Ошибка ") + QByteArray::number(code);
}

// "Ошибка " + the code; when the port exists but could not be opened, why and what to do.
QByteArray deviceErrorText(int code, const MailboxDevice& device)
{
    // Only kNotConnected gets the device's port problem appended, and only when the device reports
    // one.
    QByteArray text = errorText(code);
    if (code == Link::kNotConnected) {
        const QByteArray problem = device.portProblem();
        if (!problem.isEmpty())
            text += ": " + problem;
    }
    return text;
}

// A missing record counts as off; only the exact value "1" is on.
bool isOn(const LX_TABLE_MAILACCESS& mailbox, const char* key)
{
    const LX_RECORD* record = mailbox.FindRecord(key);
    return record && record->GetValue() == "1";
}

QByteArray textOf(const LX_TABLE_MAILACCESS& mailbox, const char* key)
{
    const LX_RECORD* record = mailbox.FindRecord(key);
    return record ? record->GetText() : QByteArray();
}

// The raw value, not the shown text: run uses it as the ledger's owner key and as each message's
// descriptor, while textOf supplies what the report shows.
QByteArray valueOf(const LX_TABLE_MAILACCESS& mailbox, const QByteArray& key)
{
    const LX_RECORD* record = mailbox.FindRecord(key);
    return record ? record->GetValue() : QByteArray();
}

const LX_MESSAGE* messageAt(const LX_TABLE_MAILACCESS& mailbox, int index)
{
    // Null when the slot has no record or its type is not an LX_MESSAGE.
    const LX_RECORD* record = mailbox.FindRecord("RTMessages[" + QByteArray::number(index) + "]");
    return record ? dynamic_cast<const LX_MESSAGE*>(record->Type.get()) : nullptr;
}

} // namespace

MailboxPass::MailboxPass(
    MailboxDevice& device, MessageSender& sender, Report& report, QString tempFolder, QString unsentFolder)
    : m_device(device)
    , m_sender(sender)
    , m_report(report)
    , m_tempFolder(withSlash(tempFolder))
    , m_unsentFolder(withSlash(unsentFolder))
    , m_now([] { return QDateTime::currentDateTime(); })
{
}

QByteArray MailboxPass::fallbackFileName(
    const QByteArray& owner, const QByteArray& code, const QDateTime& now)
{
    // Every byte other than a digit or '-' becomes '_', so an owner "2 5/x" gives "2_5_x" and
    // cannot put a separator into the name; with code "5001" and 13.12.2026 03:04:55 the result is
    // "message-25-5001-261213030455.wav".
    QByteArray safeOwner = owner;
    for (char& c : safeOwner) {
        if (!((c >= '0' && c <= '9') || c == '-'))
            c = '_';
    }
    return "message-" + safeOwner + '-' + code + '-' + now.toString(QStringLiteral("yyMMddhhmmss")).toLatin1()
        + ".wav";
}

MailboxPass::MessageName MailboxPass::nameOf(
    const LX_TABLE_MAILACCESS& mailbox, int index, const QByteArray& owner) const
{
    // The record code is 5000 plus the slot index, so slot 1 gives "5001".
    const QByteArray code = QByteArray::number(5000 + index);
    const LX_MESSAGE* message = messageAt(mailbox, index);
    // The device's text, fit for a report line.
    const QByteArray descriptor = reportSafe(message ? message->GetValue() : QByteArray("-"));
    MessageName name;
    QByteArray fileName;
    // A missing message or a descriptor MessageFileName cannot read, a time stamp that throws
    // LX_ERROR, and a name too long once encoded for the file system each leave a problem text;
    // the checks stop at the first problem.
    if (!message || !message->MessageFileName(fileName)) {
        name.problem = CP("Неполное описание сообщения \"") + descriptor + '"';
    } else {
        try {
            name.dateText = message->MessageDateTimeText(m_now().date());
        } catch (const LX_ERROR&) {
            name.problem = CP("Неверная отметка времени в описании сообщения \"") + descriptor + '"';
        }
        // Length is measured after QFile::encodeName, that is, in the file system's encoding
        // rather than in cp1251 bytes; the descriptor is cut to 64 bytes in this line.
        if (name.problem.isEmpty() && QFile::encodeName(Cp1251::toUnicode(fileName)).size() > kMaxNameBytes)
            name.problem = CP("Слишком длинное описание сообщения \"") + descriptor.left(64) + "...\"";
    }
    // With any problem the name read from the descriptor is dropped in favour of the fallback, and
    // the date text becomes the unknown-date text.
    if (name.problem.isEmpty()) {
        name.fileName = fileName;
    } else {
        name.fileName = fallbackFileName(owner, code, m_now());
        name.dateText = CP("<Неизвестная дата>");
    }
    return name;
}

int MailboxPass::download(LX_TABLE_MAILACCESS& mailbox, const MailboxMessage& message, const QString& fileName)
{
    const QString staging = m_tempFolder + QLatin1String(kStagingFolder);
    // A leftover staged file is removed first, so a partial transfer from an earlier attempt is
    // never renamed as complete.
    QDir().mkpath(staging);
    const QString staged = staging + fileName;
    QFile::remove(staged);
    QString savedPath;
    // Not marked read here: only once the message is kept, in the closing log-in.
    const int result = m_device.DownloadMessage(mailbox, message, staging, fileName, false, &savedPath);
    // The device may report where it saved the file; an empty path means the staged one.
    if (savedPath.isEmpty())
        savedPath = staged;
    // On failure the staged file is removed, and so is the reported path, but only when it lies in
    // the staging folder.
    if (result != 0) {
        QFile::remove(staged);
        if (savedPath != staged && QFileInfo(savedPath).absolutePath() == QFileInfo(staged).absolutePath())
            QFile::remove(savedPath);
        return result;
    }
    const QString target = m_tempFolder + fileName;
    // A zero result without a file on disk, or a rename that fails, is reported as kNoSuchFile, so
    // the caller treats it like any download error.
    if (!QFileInfo(savedPath).isFile())
        return Link::kNoSuchFile;
    if (savedPath != target && !QFile::rename(savedPath, target)) {
        QFile::remove(savedPath);
        return Link::kNoSuchFile;
    }
    return 0;
}

bool MailboxPass::saveLocally(
    const QString& tempPath, const QByteArray& folderText, MailboxPassResult& result)
{
    const QString folder = Cp1251::toUnicode(folderText);
    // Only one folder level is created; an empty folder text, or one that is still not a
    // directory, fails.
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        QDir().mkdir(folder); // one level
    // Each failure here adds to result.failures itself, so run does not count it again.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_report.write(CP("Не удалось создать папку ") + folderText, ReportKind::NewLine);
        ++result.failures;
        return false;
    }
    if (!CopyFileWhole(tempPath, withSlash(folder) + QFileInfo(tempPath).fileName())) {
        m_report.write(CP("Не удалось записать сообщение в папку ") + folderText, ReportKind::NewLine);
        ++result.failures;
        return false;
    }
    // "C" in a Latin letter, the rest in Cyrillic.
    m_report.write(CP("Cообщение помещено в папку ") + folderText, ReportKind::NewLine);
    return true;
}

MailboxPassResult MailboxPass::run(LX_TABLE_MAILACCESS& mailbox)
{
    MailboxPassResult result;
    // The text names the mailbox in the report; the value keys the ledger.
    const QByteArray owner = textOf(mailbox, "OwnerNum");
    const QByteArray ownerValue = valueOf(mailbox, "OwnerNum");

    if (stopRequested()) {
        result.stopped = true;
        return result;
    }
    m_report.write(CP("Подключение к ящику ") + owner + "... ", ReportKind::OpenLine);
    const int read = m_device.ReadMailbox(mailbox);
    // A failed read counts one failure, keeps the link's code in readError and marks the pass
    // stopped only if a stop was asked meanwhile.
    if (read != 0) {
        m_report.write(deviceErrorText(read, m_device), ReportKind::CompleteLine);
        ++result.failures;
        result.readError = read;
        result.stopped = stopRequested();
        return result;
    }
    m_report.write("OK", ReportKind::CompleteLine);

    const LX_RECORD* totalRecord = mailbox.FindRecord("RTTotalMsgs");
    // A missing count gives 0; the count is clamped to the device's slot number so that no slot
    // outside it is asked for.
    const int total
        = std::clamp(totalRecord ? totalRecord->GetInt() : 0, 0, LX_TABLE_MAILACCESS::kMessageSlots);
    QList<int> fresh;
    for (int i = 0; i < total; ++i) {
        const LX_RECORD* flag = mailbox.FindRecord("RTIsNew[" + QByteArray::number(i) + "]");
        if (flag && flag->GetInt() != 0)
            fresh.append(i);
    }
    m_report.write(CP("Новых сообщений: ") + QByteArray::number(fresh.size()) + CP(", всего сообщений: ")
            + QByteArray::number(total),
        ReportKind::NewLine);
    // Returning here, or below when neither saving nor forwarding is on, skips the closing log-in,
    // so new messages stay new.
    if (fresh.isEmpty())
        return result;
    const bool saveLocal = isOn(mailbox, "PCSaveLocally");
    const bool forward = isOn(mailbox, "PCFwdToEmail");
    const bool deleteAfter = isOn(mailbox, "PCDeleteAfterDownload");
    if (!saveLocal && !forward)
        return result;
    const QByteArray folderText = textOf(mailbox, "PCDownloadPath");
    const QByteArray address = textOf(mailbox, "PCFwdEmail");

    // The closing log-in's work: every kept message (and every message the ledger knows as
    // delivered) is deleted, or marked read when messages stay on the device.
    QList<MessageStep> closing;
    QByteArrayList closingNames;
    // closing and closingNames grow together, so index k names the same message in both lists for
    // the refusal lines below.
    const auto close = [&](const MailboxMessage& message, const QByteArray& fileName) {
        MessageStep step;
        step.message = message;
        step.action = deleteAfter ? MessageStep::Action::Delete : MessageStep::Action::MarkRead;
        closing.append(step);
        closingNames.append(fileName);
    };
    // The counter gives "1/3", "2/3", ... and advances for skipped messages too.
    int running = 1;
    for (const int i : fresh) {
        if (stopRequested()) {
            result.stopped = true;
            return result;
        }
        const MailboxMessage message { i, valueOf(mailbox, "RTMessages[" + QByteArray::number(i) + "]") };
        m_report.write(CP("Загрузка сообщения ") + QByteArray::number(running++) + '/'
                + QByteArray::number(fresh.size()) + "... ",
            ReportKind::OpenLine);
        const MessageName name = nameOf(mailbox, i, owner);
        // A message the ledger knows as delivered is not downloaded but still closed, which
        // completes an earlier check's missing mark or deletion.
        if (m_ledger && m_ledger->delivered(ownerValue, message.descriptor)) {
            // Delivered by an earlier check whose mark or deletion did not happen.
            m_report.write(CP("Сообщение уже доставлено ранее"), ReportKind::CompleteLine);
            close(message, name.fileName);
            continue;
        }
        const QString fileName = Cp1251::toUnicode(name.fileName);
        const QString tempPath = m_tempFolder + fileName;
        // A file of the message's name in the temp folder is complete: only finished files get
        // there. It is used without a download.
        const int got = QFileInfo(tempPath).isFile() ? 0 : download(mailbox, message, fileName);
        // A message gone before download is neither counted as a failure nor closed.
        if (got == Link::kMessageGone) {
            // Its owner deleted it meanwhile: nothing of it was kept, nothing is left to do.
            m_report.write(CP("Сообщение ") + name.fileName + CP(" удалено из ящика до загрузки"),
                ReportKind::CompleteLine);
            continue;
        }
        if (got != 0) {
            m_report.write(deviceErrorText(got, m_device), ReportKind::CompleteLine);
            ++result.failures;
            if (!name.problem.isEmpty())
                m_report.write(name.problem, ReportKind::NewLine);
            // A device stop or a requested stop ends the pass without the closing log-in.
            if (got == Link::kStopped || stopRequested()) {
                result.stopped = true;
                return result;
            }
            continue;
        }
        m_report.write("OK", ReportKind::CompleteLine);
        ++result.downloaded;
        // A name problem counts as a failure although the audio was downloaded.
        if (!name.problem.isEmpty()) {
            m_report.write(name.problem + CP(", файл назван ") + name.fileName, ReportKind::NewLine);
            ++result.failures;
        }

        bool kept = false;
        if (saveLocal && saveLocally(tempPath, folderText, result)) {
            kept = true;
            remember(DeliveryLedger::Kind::Saved, ownerValue, message.descriptor, folderText);
        }
        if (forward) {
            const ForwardOutcome sent = ForwardMessage(m_sender, m_report, m_unsentFolder, tempPath,
                name.fileName, name.dateText, address, ownerValue, m_audioFormat);
            // An incomplete forward counts a failure, yet it can still have kept the message by
            // sending it to some recipients or parking it.
            if (!sent.complete())
                ++result.failures;
            if (sent.result != ForwardResult::NotKept) {
                kept = true;
                // Who got it, and for whom it waits in the Unsent folder.
                if (!sent.sentTo.isEmpty())
                    remember(DeliveryLedger::Kind::Sent, ownerValue, message.descriptor,
                        MailRecipients::shown(sent.sentTo));
                if (!sent.parkedFor.isEmpty())
                    remember(DeliveryLedger::Kind::Parked, ownerValue, message.descriptor,
                        MailRecipients::shown(sent.parkedFor));
            }
        }
        if (kept) {
            ++result.kept;
            close(message, name.fileName);
        } else {
            ++result.notKept;
            // Not marked read either: the next check fetches it again.
            m_report.write(CP("Сообщение оставлено в устройстве: оно не сохранено и не отправлено"),
                ReportKind::NewLine);
        }
        // The temp copy is removed either way; a message kept nowhere is downloaded again by the
        // next check.
        QFile::remove(tempPath);
    }

    // With deletion off and nothing to close there is no closing log-in; with deletion on,
    // FinishMessages is called even for an empty list.
    if (!deleteAfter && closing.isEmpty())
        return result;
    if (stopRequested()) {
        result.stopped = true;
        return result;
    }
    m_report.write(deleteAfter ? CP("Удаление сообщений из устройства... ")
                               : CP("Отметка сообщений как прочитанных... "),
        ReportKind::OpenLine);
    // FinishMessages fills in each step's result, which the loop below reads.
    const int finished = m_device.FinishMessages(mailbox, closing);
    m_report.write(
        finished == 0 ? QByteArray("OK") : deviceErrorText(finished, m_device), ReportKind::CompleteLine);
    // A step the device refused has its own line; a lost link is told by the line above.
    int refused = 0;
    for (int k = 0; k < closing.size(); ++k) {
        const LinkResult r = closing[k].result;
        // Success, a message already gone, and codes from kNoAnswer up (a lost link, told by the
        // line above) get no line of their own.
        if (r == 0 || r == Link::kMessageGone || r >= Link::kNoAnswer)
            continue;
        const bool deletion = closing[k].action == MessageStep::Action::Delete;
        m_report.write(CP("Сообщение ") + closingNames[k]
                + (deletion ? CP(" не удалено из устройства: ") : CP(" не отмечено как прочитанное: "))
                + errorText(r),
            ReportKind::NewLine);
        ++refused;
    }
    // A failed closing log-in adds one failure per refusal line and at least one: two refusals add
    // 2, none adds 1. Refusals when FinishMessages returned 0 are reported but not counted.
    if (finished != 0) {
        result.failures += std::max(refused, 1);
        result.stopped = stopRequested();
    }
    return result;
}

void MailboxPass::remember(
    DeliveryLedger::Kind kind, const QByteArray& owner, const QByteArray& descriptor, const QByteArray& where)
{
    // Without a ledger nothing is recorded; a failed write is only reported and does not change
    // the pass's counts.
    if (m_ledger && !m_ledger->record(kind, owner, descriptor, where))
        m_report.write(CP("Не удалось записать журнал доставки ") + Cp1251::fromUnicode(m_ledger->path()),
            ReportKind::NewLine);
}
