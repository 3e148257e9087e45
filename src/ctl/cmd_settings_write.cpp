/*
 * Implements settings write. It opens an existing base file, checks the chosen tables, holds and
 * connects the device line, and refuses a device whose model differs from the base. It then hands
 * the tables, the message folder and the device information to SettingsTransfer. The exit status
 * is Ok only when every chosen table was written.
 */
#include "ctl/base_support.h"
#include "ctl/settings_family.h"
#include "ctl/settings_session.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_error.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"

#include <QFileInfo>

// "settings write": the tables of a settings base written to the device, with the message files
// and greetings. A file already on the device is kept unless --files says otherwise.

namespace {

using namespace lirexctl;

int runWrite(const QStringList& args)
{
    SettingsOptions options;
    QString error;
    if (!parseSettingsOptions(args, { "--port", "--tables", "--files", "--password" }, options, error))
        return usageError(QStringLiteral("settings write: %1").arg(error));
    if (!QFileInfo(options.file).isFile())
        return fileError(options.file, CP("Файл не найден"));
    CollectingNotifier notes;
    try {
        // OpenBase can fail by returning false, reporting through the notifier, or by throwing.
        // Both paths end in a file error, and with no collected message the text is empty.
        if (!OpenBase(options.file))
            return fileError(options.file, notes.messages.value(0));
    } catch (const LX_ERROR& e) {
        return fileError(options.file, e.message());
    }

    TerminalSettingsUi ui(options);
    // The table list is checked before the line is opened, so a bad --tables never touches the
    // device.
    if (!chooseTables(options.tables, ui.tables, error))
        return usageError(QStringLiteral("settings write: %1").arg(error));
    SettingsLine line(options, ui);
    if (const int held = line.hold(); held != Ok)
        return held;
    if (!line.connect()) {
        // When the cause is a missing password, no further line is printed here.
        if (line.noPassword())
            return Usage;
        failure(QStringLiteral("settings write: not connected"));
        return Usage;
    }
    // The model check runs only when the device information has a ConfigID record; without one,
    // the write goes ahead.
    const LX_RECORD* id = SettingsBase::current().deviceInfo->FindRecord("ConfigID");
    if (id && id->GetInt() != currentModel().ConfigID())
        return usageError(QStringLiteral("settings write: the device is model %1, the base is model %2")
                              .arg(id->GetInt())
                              .arg(currentModel().ConfigID()));

    SettingsTransfer transfer(line.link, ui);
    transfer.tables = ui.tables;
    transfer.messageFolder = SettingsBase::current().messageFolder;
    transfer.deviceInfo = SettingsBase::current().deviceInfo.get();
    const int written = transfer.WriteSettings();
    // The link is closed before the status line is printed. The count of written tables must equal
    // the count chosen, so 4 of 5 gives Failed.
    line.link.CloseLink();
    printLine(Cp1251::toUnicode(ui.lastStatus));
    return written == ui.tables.size() ? Ok : Failed;
}

const SettingsSubcommand reg { "write",
    "settings write FILE.lxc [--port DEV] [--tables LIST] [--files ask|replace|keep] [--password P]", &runWrite };

} // namespace
