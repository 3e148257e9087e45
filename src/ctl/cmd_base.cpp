/*
 * Implements the base command. runBase dispatches to runNew or runShow. runNew selects a model,
 * builds a settings base with CreateBase, and removes the file and any message folder it created
 * on failure. runShow opens an existing base and lists its model line and, when asked, one
 * section. Failures are gathered both from thrown LX_ERROR and from a CollectingNotifier that
 * stays alive across the calls, where the first notifier message counts as the failure. runShow
 * collects its lines first, so a failed run prints only its error line.
 */
#include "ctl/base_support.h"
#include "ctl/commands.h"
#include "model/cp1251.h"
#include "model/cp1251_case.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "model/ini_file.h"
#include "model/lx_action.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/message_folder.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDir>
#include <QFileInfo>

// Settings bases from the command line: "base new" builds and saves a new base, "base show"
// prints the model of a base and, for a section, its keys and values as a person reads them.

namespace {

using namespace lirexctl;

// Reports whichever model is current at the call. runNew calls it after SelectModel, and runShow
// calls it after OpenBase.
QString modelLine()
{
    return QStringLiteral("model: %1 %2")
        .arg(currentModel().ConfigID())
        .arg(Cp1251::toUnicode(currentModel().Caption()));
}

int runNew(QStringList args)
{
    QString error;
    // The size check that follows counts what remains in args after the model option is taken. An
    // absent option leaves model empty, so kDefaultConfigID is selected.
    const std::optional<qint32> model = takeModelOption(args, error);
    if (!error.isEmpty())
        return usageError(error);
    if (args.size() != 1)
        return usageError(
            QStringLiteral("base new needs one settings file: base new FILE.lxc [--model 29|28|58]"));
    const QString file = QFileInfo(args.first()).absoluteFilePath();
    if (QFileInfo::exists(file))
        return usageError(QStringLiteral("%1: the file already exists").arg(file));
    if (!QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return usageError(QStringLiteral("%1: no such folder").arg(QFileInfo(file).absolutePath()));
    const QString folder = MessageFolderFor(file);
    // chopped(1) drops the folder path's last character so that QFileInfo looks at the folder
    // itself. An existing folder is accepted only when it is a folder with no entries, hidden ones
    // included.
    const QFileInfo folderInfo(folder.chopped(1));
    if (folderInfo.exists()
        && (!folderInfo.isDir()
            || !QDir(folder).isEmpty(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)))
        return usageError(
            QStringLiteral("%1: the message folder already exists and is not an empty folder").arg(folder));
    // Remembered so that cleanup removes the message folder only when it did not exist before,
    // never a pre-existing empty one.
    const bool folderExisted = folderInfo.exists();

    SelectModel(model.value_or(kDefaultConfigID));
    CollectingNotifier notifier;
    QByteArray failure;
    try {
        CreateBase(file);
    } catch (const LX_ERROR& e) {
        failure = e.message();
    }
    // Runs after success and failure alike, and always before the file and folder are removed on
    // failure.
    DestroyBase();
    // A CreateBase that reported through the notifier instead of throwing still counts as failed.
    // A thrown message takes precedence over notifier messages.
    if (failure.isEmpty() && !notifier.messages.isEmpty())
        failure = notifier.messages.first();
    if (!failure.isEmpty()) {
        // Leave nothing behind.
        QFile::remove(file);
        if (!folderExisted)
            QDir(folder).removeRecursively();
        return fileError(file, failure);
    }
    printLine(QStringLiteral("%1: new settings base, %2").arg(file, modelLine()));
    return Ok;
}

void listTable(const LX_TABLE& table, QStringList& lines)
{
    lines.append(
        QStringLiteral("[%1] %2").arg(Cp1251::toUnicode(table.Name), Cp1251::toUnicode(table.GetHint())));
    for (const LX_TABLE::RecordEntry& entry : table.Records) {
        const LX_RECORD& record = *entry.second;
        // Hidden nested tables are skipped. A visible nested table is listed with its hint in
        // place of a value.
        const LX_TABLE* sub = asTable(record.Type.get());
        if (sub && !sub->Visible)
            continue;
        const QByteArray text = sub ? sub->GetHint() : displayText(record);
        lines.append(Cp1251::toUnicode(record.Key) + QStringLiteral(" = ") + Cp1251::toUnicode(text));
    }
}

// Lists the table of `section`: its keys and values, or for a list its visible tables. Prints
// the error line and answers false when the base has no such table or the file lacks it.
bool listSection(
    const QString& file, const QByteArray& section, const CollectingNotifier& notifier, QStringList& lines)
{
    SettingsBase& base = SettingsBase::current();
    const QString name = Cp1251::toUnicode(section);
    LX_TABLE* table = findTable(base.base.get(), section);
    // The fallback applies only when no table is found and the section equals the
    // device-information table's name, compared without case in CP1251.
    if (!table && Cp1251::equalsNoCase(section, base.deviceInfo->Name)) {
        // An open base keeps the device information at its defaults; show what the file holds.
        IniFile ini(file);
        base.deviceInfo->LoadFromIni(ini);
        table = base.deviceInfo.get();
    }
    if (!table) {
        usageError(QStringLiteral("%1: a settings base has no section %2").arg(file, name));
        return false;
    }
    if (!table->Visible) {
        usageError(QStringLiteral("%1: the file holds no section %2").arg(file, name));
        return false;
    }
    // runShow already returned on earlier messages, so any message here arose during the lookup or
    // the LoadFromIni call and fails the listing.
    if (!notifier.messages.isEmpty()) {
        fileError(file, notifier.messages.first());
        return false;
    }
    listTable(*table, lines);
    return true;
}

int runShow(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 2)
        return usageError(QStringLiteral("base show needs a settings file: base show FILE.lxc [SECTION]"));
    const QString file = QFileInfo(args.first()).absoluteFilePath();
    if (!QFileInfo(file).isFile())
        return usageError(QStringLiteral("%1: no such file").arg(file));
    // The section name is converted to CP1251 so that it compares against table names. An empty
    // result means no section was asked for.
    const QByteArray section = args.size() > 1 ? Cp1251::fromUnicode(args.at(1)) : QByteArray();

    CollectingNotifier notifier;
    QStringList lines;
    try {
        // value(0) yields an empty message when OpenBase fails without reporting anything.
        if (!OpenBase(file))
            return fileError(file, notifier.messages.value(0));
        if (!notifier.messages.isEmpty())
            return loadError(file, notifier.messages.first());
        lines.append(modelLine());
        // listSection prints its own error line, so only the usage status is returned here.
        if (!section.isEmpty() && !listSection(file, section, notifier, lines))
            return Usage;
    } catch (const LX_ERROR& e) {
        return loadError(file, e.message());
    }
    // Printed once everything is known, so that a failure prints nothing but its error line.
    for (const QString& line : lines)
        printLine(line);
    return Ok;
}

int runBase(const QStringList& args)
{
    // The first word picks the subcommand and is dropped before the subcommand parses the rest.
    if (!args.isEmpty() && args.first() == QLatin1String("new"))
        return runNew(args.mid(1));
    if (!args.isEmpty() && args.first() == QLatin1String("show"))
        return runShow(args.mid(1));
    return usageError(QStringLiteral("base needs a subcommand: new or show"));
}

const CommandRegistration reg { "base",
    "base new FILE.lxc [--model 29|28|58]   build and save a new settings base (model 29 unless given)\n"
    "base show FILE.lxc [SECTION]           the model of a base; for a section its keys and values",
    &runBase };

} // namespace
