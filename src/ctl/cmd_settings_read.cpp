#include "ctl/base_support.h"
#include "ctl/settings_family.h"
#include "ctl/settings_session.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/lx_table.h"
#include "model/message_folder.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDir>
#include <QFileInfo>

// "settings read": the tables of a settings base read from the device into the file, with the
// message files and greetings. The file is written only when every table was read; a message
// file or greeting that could not be loaded leaves its table read, is named on a line of its
// own, and makes the exit status 1.

namespace {

using namespace lirexctl;

qint32 deviceModel()
{
    const LX_TABLE* info = SettingsBase::current().deviceInfo.get();
    const LX_RECORD* id = info ? info->FindRecord("ConfigID") : nullptr;
    return id ? id->GetInt() : 0;
}

int runRead(const QStringList& args)
{
    SettingsOptions options;
    QString error;
    if (!parseSettingsOptions(args,
            { "--port", "--model", "--tables", "--no-files", "--password" }, options, error))
        return usageError(QStringLiteral("settings read: %1").arg(error));
    std::optional<qint32> model;
    if (!options.model.isEmpty()) {
        QStringList words { "--model", options.model };
        model = takeModelOption(words, error);
        if (!error.isEmpty())
            return usageError(error);
    }

    CollectingNotifier notes;
    const bool exists = QFileInfo::exists(options.file);
    if (exists) {
        try {
            if (!OpenBase(options.file))
                return fileError(options.file, notes.messages.value(0));
        } catch (const LX_ERROR& e) {
            return fileError(options.file, e.message());
        }
        if (model && *model != currentModel().ConfigID())
            return usageError(QStringLiteral("settings read: %1 is a base of model %2")
                                  .arg(options.file)
                                  .arg(currentModel().ConfigID()));
    } else {
        SelectModel(model.value_or(29));
        BuildBase(options.file);
        SettingsBase::current().messageFolder = MessageFolderFor(options.file);
    }

    TerminalSettingsUi ui(options);
    // The list is checked before the line is opened; a base rebuilt for the device's model
    // takes it again.
    if (!chooseTables(options.tables, ui.tables, error))
        return usageError(QStringLiteral("settings read: %1").arg(error));
    SettingsLine line(options, ui);
    if (const int held = line.hold(); held != Ok)
        return held;
    if (!line.connect()) {
        if (line.noPassword())
            return Usage;
        failure(QStringLiteral("settings read: not connected"));
        return Usage;
    }

    const qint32 device = deviceModel();
    if (device != currentModel().ConfigID()) {
        if (exists || model)
            return usageError(QStringLiteral("settings read: the device is model %1, the base is model %2")
                                  .arg(device)
                                  .arg(currentModel().ConfigID()));
        // A new base takes the device's model.
        if (!SelectModel(device))
            return usageError(QStringLiteral("settings read: unknown device model %1").arg(device));
        BuildBase(options.file);
        SettingsBase::current().messageFolder = MessageFolderFor(options.file);
        if (!ReadDeviceInfo(line.link, *SettingsBase::current().deviceInfo))
            return Usage;
        if (!chooseTables(options.tables, ui.tables, error))
            return usageError(QStringLiteral("settings read: %1").arg(error));
    }

    SettingsTransfer transfer(line.link, ui);
    transfer.tables = ui.tables;
    transfer.loadMessages = !options.noFiles;
    transfer.messageFolder = SettingsBase::current().messageFolder;
    if (transfer.loadMessages && !QDir().mkpath(transfer.messageFolder))
        return fileError(transfer.messageFolder, CP("Невозможно создать папку"));
    const int ok = transfer.ReadSettings();
    line.link.CloseLink();
    printLine(Cp1251::toUnicode(ui.lastStatus));
    if (ok != ui.tables.size())
        return Failed;

    const QList<RefusedValue> refused = transfer.ApplyReadTexts();
    for (const RefusedValue& value : refused) {
        printError(ui.tables.at(value.table)->GetHint() + ": " + value.key + " (" + value.description + ") '"
            + value.text + "': " + value.reason);
    }
    try {
        if (!SaveBase(options.file))
            return fileError(options.file, CP("Невозможно записать файл"));
    } catch (const LX_ERROR& e) {
        return fileError(options.file, e.message());
    }
    // The tables are in the file; a file that was not loaded is named and fails the command.
    for (int k : transfer.filesNotLoaded)
        printError(ui.tables.at(k)->GetHint() + CP(": файл не загружен"));
    return refused.isEmpty() && transfer.filesNotLoaded.isEmpty() ? Ok : Failed;
}

const SettingsSubcommand reg { "read",
    "settings read FILE.lxc [--port DEV] [--model N] [--tables LIST] [--no-files] [--password P]", &runRead };

} // namespace
