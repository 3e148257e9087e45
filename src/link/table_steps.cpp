/*
 * Wraps each table-level device call (object read and write, parameter read, message-file download
 * and upload, file delete) in one pattern: set the byte limit, discard pending input, run the call
 * through tryThrice, then hand the result to finishStep. finishStep turns the outcome into a
 * StepResult: success is Done, a stop (or a cancelled transfer on a file step) is reported through
 * showInfo as StoppedByUser, and any other failure goes to the error dialogue. Object steps allow
 * 1000 ms per byte and file transfers 5000 ms.
 */
#include "link/device_link.h"
#include "link/link_result_text.h"

#include "model/cp1251.h"
#include "model/lx_table.h"

// The table-level steps: one device object per table, three tries, then the error dialogue.

namespace {

constexpr int kTries = 3;
constexpr int kObjectLimitMs = 1000;
constexpr int kFileLimitMs = 5000;

// Timeouts get a read or write wording; the three named link results, and the file reasons on file
// steps, get linkResultText; anything else shows only its number, so a result of 7 reads "Ошибка
// 7".
QByteArray reasonText(LinkResult r, bool read, bool fileStep)
{
    if (r == Link::kDeviceTimeout)
        return read ? CP("Тайм-аут при чтении") : CP("Тайм-аут при записи");
    // The transfer's own reasons belong to the file steps only; elsewhere their numbers show.
    const bool fileReason = r >= Link::kFileTimeout && r <= Link::kFileNotFound;
    if (r == Link::kBadObjectCode || r == Link::kBadFieldValue || r == Link::kNoAnswer || (fileStep && fileReason))
        return linkResultText(r);
    return CP("Ошибка ") + QByteArray::number(r);
}

// Runs `attempt` up to three times while it fails with anything but a stop.
template <class Attempt> LinkResult tryThrice(bool fileStep, Attempt attempt)
{
    // The loop always replaces this value; it only keeps r defined before the first try.
    LinkResult r = Link::kNoAnswer;
    for (int i = 0; i < kTries; ++i) {
        r = attempt();
        // A cancelled transfer ends the retries only on a file step; on any other step it counts
        // as an ordinary failure and is tried again.
        if (r == Link::kOk || r == Link::kStopped || (fileStep && r == Link::kFileCancelled))
            break;
    }
    return r;
}

} // namespace

StepResult DeviceLink::finishStep(LX_TABLE& table, LinkResult r, StepKind kind)
{
    const bool fileStep = kind == StepKind::FileRead || kind == StepKind::FileWrite;
    if (r == Link::kOk)
        return StepResult::Done;
    if (r == Link::kStopped || (fileStep && r == Link::kFileCancelled)) {
        m_ui->showInfo(CP("Передача прервана пользователем"));
        return StepResult::StoppedByUser;
    }
    const bool read = kind == StepKind::Read || kind == StepKind::FileRead;
    // The true argument lets the dialogue offer skipping; its text is the table's hint, ": " and
    // the reason.
    const StepResult answer = m_ui->errorDialogue(table.GetHint() + ": " + reasonText(r, read, fileStep), true);
    // Any answer other than Stop or Retry becomes Skip, so this path answers only Stop, Retry or
    // Skip.
    return answer == StepResult::Stop || answer == StepResult::Retry ? answer : StepResult::Skip;
}

StepResult DeviceLink::ReadTable(LX_TABLE& table, QByteArray& value)
{
    SetTimeout(kObjectLimitMs);
    // Discarding pending input first keeps a late answer to an earlier step from being read as
    // this step's answer.
    PurgeRead();
    const LinkResult r = tryThrice(false, [&] { return ReadObject(table.GetValue(), value); });
    return finishStep(table, r, StepKind::Read);
}

StepResult DeviceLink::ReadTableParam(LX_TABLE& table, const QByteArray& field, QByteArray& value)
{
    SetTimeout(kObjectLimitMs);
    PurgeRead();
    // The parameter is addressed by the table's value with the field code appended.
    const LinkResult r = tryThrice(false, [&] { return ReadParam(table.GetValue() + field, value); });
    return finishStep(table, r, StepKind::Read);
}

StepResult DeviceLink::WriteTable(LX_TABLE& table, const QByteArray& value)
{
    SetTimeout(kObjectLimitMs);
    PurgeRead();
    const LinkResult r = tryThrice(false, [&] { return WriteObject(table.GetValue(), value); });
    return finishStep(table, r, StepKind::Write);
}

StepResult DeviceLink::DownloadTableFile(
    LX_TABLE& table, const QByteArray& field, const QString& folder, QString& fileName)
{
    PurgeRead();
    LinkResult r = tryThrice(true, [&] {
        // A transfer leaves its own byte limit in force; every try gets the step's limit.
        SetTimeout(kFileLimitMs);
        return DownloadMessageFile(table.GetValue() + field, folder, fileName);
    });
    // No file on the device: done, with nothing downloaded.
    if (r == Link::kNoSuchFile)
        r = Link::kOk;
    return finishStep(table, r, StepKind::FileRead);
}

StepResult DeviceLink::UploadTableFile(LX_TABLE& table, const QByteArray& field, const QString& path)
{
    PurgeRead();
    const LinkResult r = tryThrice(true, [&] {
        SetTimeout(kFileLimitMs);
        return UploadMessageFile(table.GetValue() + field, path);
    });
    return finishStep(table, r, StepKind::FileWrite);
}

StepResult DeviceLink::DeleteTableFile(LX_TABLE& table, const QByteArray& field)
{
    SetTimeout(kObjectLimitMs);
    PurgeRead();
    // Deleting is an object-sized step: it uses the 1000 ms limit, a cancelled transfer does not
    // end its retries, and its failures are worded as write errors.
    const LinkResult r = tryThrice(false, [&] { return DeleteDeviceFile(table.GetValue() + field); });
    return finishStep(table, r, StepKind::Write);
}
