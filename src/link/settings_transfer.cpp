/*
 * Moves the chosen tables between the device and the base, together with the message files some of
 * them name. ReadSettings reads each table's text into readTexts and may download its file into a
 * per-table folder under messageFolder; ApplyReadTexts later puts those texts into the records.
 * WriteSettings writes each table's text, then reconciles its file through writeFile, keeping the
 * replace and delete choices across tables. Each device step repeats while the user answers
 * "Повторить", and a stop ends the whole transfer.
 */
#include "link/settings_transfer.h"

#include "link/device_link.h"
#include "link/settings_connection.h"
#include "model/cp1251.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "model/notifier.h"
#include "tables/lx_table_mailbox.h"
#include "tables/lx_table_msgtable.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The grid statuses.
const QByteArray kOk = QByteArrayLiteral("OK");
QByteArray errorStatus()
{
    return CP("Ошибка");
}
QByteArray skippedStatus()
{
    return CP("Пропущено");
}

bool isMessageTable(const LX_TABLE& table)
{
    return dynamic_cast<const LX_TABLE_MSGTABLE*>(&table) != nullptr;
}

bool isMailbox(const LX_TABLE& table)
{
    return dynamic_cast<const LX_TABLE_MAILBOX*>(&table) != nullptr;
}

// Repeats a table-level step while the user answers "Повторить".
template <class Step> StepResult repeatOnRetry(Step step)
{
    StepResult r;
    do
        r = step();
    while (r == StepResult::Retry);
    return r;
}

bool stopped(StepResult r)
{
    return r == StepResult::StoppedByUser || r == StepResult::Stop;
}

// Keeps the message a record shows when it refuses a value, instead of showing it.
class KeepMessage final : public Notifier {
public:
    // Installs itself as the notifier for its lifetime and catches the message a refusing SetValue
    // shows. The destructor puts the previous notifier back, so instances must end in reverse
    // order of creation.
    KeepMessage() { m_previous = Notifier::install(this); }
    ~KeepMessage() override { Notifier::install(m_previous); }
    void showMessage(const QByteArray& text) override { message = text; }
    QByteArray message;

private:
    Notifier* m_previous = nullptr;
};

// A file name stored in a table is a name inside the table's folder, never a path.
bool isPlainFileName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\\');
}

} // namespace

// ok counts tables whose values were read, so a table with a missing file still counts as ok. For
// example, 10 tables, 10 ok and 2 missing files give the success text followed by the count of
// files not loaded.
QByteArray ReadSummary(int tables, int ok, int filesNotLoaded)
{
    const QByteArray files = CP("не загружено файлов: ") + QByteArray::number(filesNotLoaded);
    if (ok == tables)
        return filesNotLoaded == 0 ? CP("Настройки прочитаны успешно") : CP("Настройки прочитаны, ") + files;
    const QByteArray errors = CP("Ошибок при чтении: ") + QByteArray::number(tables - ok);
    return filesNotLoaded == 0 ? errors : errors + ", " + files;
}

QByteArray WriteSummary(int errors)
{
    if (errors == 0)
        return CP("Настройки записаны успешно");
    return CP("Ошибок при записи: ") + QByteArray::number(errors);
}

SettingsTransfer::SettingsTransfer(DeviceLink& link, SettingsTransferUi& ui)
    : m_link(link)
    , m_ui(ui)
{
}

QByteArray SettingsTransfer::fileFieldCode(const LX_TABLE& table)
{
    return isMailbox(table) ? QByteArrayLiteral("10") : QByteArray();
}

QByteArray SettingsTransfer::fileFieldKey(const LX_TABLE& table)
{
    if (isMailbox(table))
        return QByteArrayLiteral("Greet");
    if (isMessageTable(table))
        return QByteArrayLiteral("Desc");
    return {};
}

// Builds messageFolder/<table value><field code>/, adding the slash when missing; a mailbox whose
// value is 3 gets folder 310. The result is empty when no message folder is set, which turns file
// transfer off.
QString SettingsTransfer::localFolder(const LX_TABLE& table) const
{
    if (messageFolder.isEmpty())
        return {};
    QString folder = messageFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + Cp1251::toUnicode(table.GetValue() + fileFieldCode(table)) + QLatin1Char('/');
}

int SettingsTransfer::ReadSettings()
{
    const int n = static_cast<int>(tables.size());
    // Each table gets one slot, which stays empty for a skipped or unreached table. ApplyReadTexts
    // passes over empty slots.
    readTexts = QByteArrayList(n);
    filesNotLoaded.clear();
    int ok = 0;
    for (int k = 0; k < n; ++k) {
        LX_TABLE& table = *tables.at(k);
        m_ui.beginTable(k, n);
        m_link.ui().setStatusText(table.GetHint());

        QByteArray value;
        const StepResult read = repeatOnRetry([&] { return m_link.ReadTable(table, value); });
        // A stop leaves the remaining tables unread; the summary counts only the tables read so
        // far.
        if (stopped(read))
            break;
        if (read == StepResult::Skip) {
            m_ui.setTableStatus(k, errorStatus());
            continue;
        }

        const QString folder = localFolder(table);
        bool fileLoaded = true;
        // A file is loaded only when asked for, when the table has a file field and when a folder
        // is set. The folder is created first so the download has a place to write.
        if (loadMessages && !fileFieldKey(table).isEmpty() && !folder.isEmpty()) {
            QDir().mkpath(folder);
            QString fileName;
            const StepResult file = repeatOnRetry(
                [&] { return m_link.DownloadTableFile(table, fileFieldCode(table), folder, fileName); });
            if (stopped(file))
                break;
            // A skipped file keeps the table: its values were read; the row and the summary say
            // that the file is missing.
            fileLoaded = file != StepResult::Skip;
        }
        readTexts[k] = value;
        ++ok;
        if (fileLoaded) {
            m_ui.setTableStatus(k, kOk);
        } else {
            filesNotLoaded.append(k);
            m_ui.setTableStatus(k, errorStatus());
        }
    }
    m_link.ui().setStatusText(ReadSummary(n, ok, static_cast<int>(filesNotLoaded.size())));
    return ok;
}

// The device is asked for the file field. When it reports a file, the matching mode decides
// whether that file is deleted first: replace when a local file exists, delete when not. Then the
// local file, if any, is uploaded. Finish ends the whole write; Next goes on. Only a failed query
// or a failed upload adds to errors.
SettingsTransfer::FileStep SettingsTransfer::writeFile(
    int k, LX_TABLE& table, int& errors, Mode& replaceMode, Mode& deleteMode)
{
    const QByteArray field = fileFieldCode(table);
    const LX_RECORD* fileRecord = table.FindRecord(fileFieldKey(table));
    const QByteArray storedName = fileRecord ? fileRecord->GetValue() : QByteArray();
    const QString folder = localFolder(table);
    const QString localPath = folder + Cp1251::toUnicode(storedName);
    const bool hasLocal = !folder.isEmpty() && isPlainFileName(storedName) && QFileInfo(localPath).isFile();

    QByteArray onDevice;
    const StepResult asked = repeatOnRetry([&] { return m_link.ReadTableParam(table, field, onDevice); });
    if (stopped(asked)) {
        ++errors;
        return FileStep::Finish;
    }
    if (asked == StepResult::Skip) {
        ++errors;
        m_ui.setTableStatus(k, skippedStatus());
        return FileStep::Next;
    }

    bool upload = hasLocal;
    // An answer of "{}" is taken as no file on the device, so nothing is asked or deleted.
    if (onDevice.trimmed() != "{}") {
        Mode& mode = hasLocal ? replaceMode : deleteMode;
        bool remove = mode == Mode::Always;
        if (mode == Mode::Ask) {
            const QByteArray question
                = table.GetHint() + CP(": Файл уже существует. ") + (hasLocal ? CP("Заменить?") : CP("Удалить?"));
            switch (m_ui.askFile(question)) {
            case SettingsTransferUi::FileAnswer::Yes:
                remove = true;
                break;
            case SettingsTransferUi::FileAnswer::YesToAll:
                remove = true;
                // YesToAll and NoToAll change the mode held by WriteSettings, so later tables of
                // the same write are decided without asking.
                mode = Mode::Always;
                break;
            case SettingsTransferUi::FileAnswer::NoToAll:
                mode = Mode::Never;
                break;
            case SettingsTransferUi::FileAnswer::No:
                break;
            case SettingsTransferUi::FileAnswer::Cancel:
                // Cancel finishes without counting an error, so WriteSettings counts this table as
                // not reached.
                return FileStep::Finish;
            }
        }
        if (!remove) {
            // The device keeps its file: nothing is uploaded over it.
            m_ui.setTableStatus(k, kOk);
            return FileStep::Next;
        }
        const StepResult deleted = repeatOnRetry([&] { return m_link.DeleteTableFile(table, field); });
        if (stopped(deleted))
            return FileStep::Finish;
        if (deleted == StepResult::Skip) {
            m_ui.setTableStatus(k, skippedStatus());
            return FileStep::Next;
        }
    }

    if (upload) {
        const StepResult sent = repeatOnRetry([&] { return m_link.UploadTableFile(table, field, localPath); });
        if (stopped(sent)) {
            ++errors;
            return FileStep::Finish;
        }
        if (sent == StepResult::Skip) {
            ++errors;
            m_ui.setTableStatus(k, skippedStatus());
            return FileStep::Next;
        }
    }
    m_ui.setTableStatus(k, kOk);
    return FileStep::Next;
}

int SettingsTransfer::WriteSettings()
{
    const int n = static_cast<int>(tables.size());
    int errors = 0;
    Mode replaceMode = Mode::Ask;
    Mode deleteMode = Mode::Ask;
    // Tables the write never finished: after a stop or "Отмена", the rest of the list and the
    // table it ended at when no error was counted for it.
    int notReached = 0;
    for (int k = 0; k < n; ++k) {
        LX_TABLE& table = *tables.at(k);
        m_ui.beginTable(k, n);
        m_link.ui().setStatusText(table.GetHint());

        const int errorsBefore = errors;
        // Message tables skip the table write and go straight to their file.
        if (!isMessageTable(table)) {
            const QByteArray text = table.GetDeviceText();
            const StepResult written = repeatOnRetry([&] { return m_link.WriteTable(table, text); });
            if (stopped(written)) {
                ++errors;
                // The stopped table has its error counted, so only the tables after it are not
                // reached.
                notReached = n - k - 1;
                break;
            }
            if (written == StepResult::Skip) {
                // A refused object leaves its files as they are.
                ++errors;
                m_ui.setTableStatus(k, skippedStatus());
                continue;
            }
        }
        if (fileFieldKey(table).isEmpty()) {
            m_ui.setTableStatus(k, kOk);
            continue;
        }
        if (writeFile(k, table, errors, replaceMode, deleteMode) == FileStep::Finish) {
            // If writeFile counted an error for this table, the table is already in errors;
            // otherwise it is counted as not reached. With 5 tables and a Cancel at table 2
            // without an error, notReached is 3 and the result is 2.
            notReached = n - k - (errors == errorsBefore ? 0 : 1);
            break;
        }
    }

    // The device information changes with the files; it is read again however the write ended.
    if (deviceInfo && ReadDeviceInfo(m_link, *deviceInfo))
        m_ui.deviceInfoRead();
    m_link.ui().setStatusText(WriteSummary(errors));
    // A write that ended early is never reported as complete, though the summary counts only
    // the errors.
    return n - errors - notReached;
}

// Puts each read text into its table's records, field by field. Each refused value is collected
// with its table index, key, description, text and the message it would have shown. The remaining
// fields are still applied.
QList<RefusedValue> SettingsTransfer::ApplyReadTexts()
{
    QList<RefusedValue> refused;
    for (int k = 0; k < tables.size() && k < readTexts.size(); ++k) {
        if (readTexts.at(k).isEmpty())
            continue;
        for (const LX_TABLE::DeviceField& field : tables.at(k)->DeviceFields(readTexts.at(k))) {
            // A fresh KeepMessage per field holds only that field's message.
            KeepMessage kept;
            if (!field.record->SetValue(field.text))
                refused.append(RefusedValue { k, field.record->Key, field.record->Description, field.text, kept.message });
        }
    }
    return refused;
}
