#include "ctl/base_support.h"
#include "ctl/commands.h"
#include "ctl/settings_family.h"
#include "model/cp1251.h"
#include "model/cp1251_case.h"
#include "model/ini_file.h"
#include "model/lx_base.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "tables/settings_base.h"
#include "tables/lx_table_deviceinfo.h"

#include <QFileInfo>
#include <QHash>

// Single values of a settings base from the command line, so that device configurations can
// be kept under version control and a change reviewed before it is written to a device:
// "settings get" prints a value as the window shows it, "settings set" changes it through the
// record's own validation (a refused value leaves the file untouched) and "settings diff" lists
// the values in which two bases differ.

namespace {

using namespace lirexctl;

// Opens `file` as the current settings base, with the device information as the file holds it
// (the window leaves it at its defaults until the device is read; here it must survive a save).
// Ok, or the status of the error line printed.
int openSettings(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return usageError(QStringLiteral("%1: no such file").arg(file));
    CollectingNotifier notifier;
    try {
        if (!OpenBase(file))
            return fileError(file, notifier.messages.value(0));
        if (notifier.messages.isEmpty()) {
            IniFile ini(file);
            SettingsBase::current().deviceInfo->LoadFromIni(ini);
        }
    } catch (const LX_ERROR& e) {
        return loadError(file, e.message());
    }
    if (!notifier.messages.isEmpty())
        return loadError(file, notifier.messages.first());
    return Ok;
}

// The record `key` of the table `section` of the open base; prints the error line and answers
// null when there is none.
LX_RECORD* findValue(const QString& file, const QString& section, const QString& key)
{
    SettingsBase& base = SettingsBase::current();
    const QByteArray name = Cp1251::fromUnicode(section);
    LX_TABLE* table = findTable(base.base.get(), name);
    if (!table && Cp1251::equalsNoCase(name, base.deviceInfo->Name))
        table = base.deviceInfo.get();
    if (!table) {
        usageError(QStringLiteral("%1: a settings base has no section %2").arg(file, section));
        return nullptr;
    }
    LX_RECORD* record = table->FindRecord(Cp1251::fromUnicode(key));
    if (!record) {
        usageError(QStringLiteral("%1: the section %2 has no key %3").arg(file, section, key));
        return nullptr;
    }
    if (asTable(record->Type.get())) {
        usageError(QStringLiteral("%1: %2 in %3 is a table, not a value").arg(file, key, section));
        return nullptr;
    }
    return record;
}

int runGet(const QStringList& args)
{
    if (args.size() != 3)
        return usageError(QStringLiteral("settings get needs a file, a section and a key: "
                                         "settings get FILE.lxc SECTION KEY"));
    const QString file = QFileInfo(args.at(0)).absoluteFilePath();
    int status = openSettings(file);
    if (status == Ok) {
        if (const LX_RECORD* record = findValue(file, args.at(1), args.at(2)))
            printLine(Cp1251::toUnicode(record->GetText()));
        else
            status = Usage;
    }
    DestroyBase();
    return status;
}

int runSet(const QStringList& args)
{
    if (args.size() != 4)
        return usageError(QStringLiteral("settings set needs a file, a section, a key and a value: "
                                         "settings set FILE.lxc SECTION KEY VALUE"));
    const QString file = QFileInfo(args.at(0)).absoluteFilePath();
    const QByteArray value = Cp1251::fromUnicode(args.at(3));
    if (Cp1251::toUnicode(value) != args.at(3))
        return usageError(
            QStringLiteral("%1: the value cannot be written in code page 1251").arg(args.at(3)));
    int status = openSettings(file);
    if (status == Ok) {
        LX_RECORD* record = findValue(file, args.at(1), args.at(2));
        if (!record) {
            status = Usage;
        } else {
            // The same check, and the same message, as a text box of the window.
            CollectingNotifier notifier;
            const bool taken = record->SetText(value);
            if (!taken || !notifier.messages.isEmpty()) {
                status = usageError(Cp1251::toUnicode(
                    notifier.messages.isEmpty() ? CP("значение не принято") : notifier.messages.first()));
            } else {
                try {
                    SaveBase(file);
                } catch (const LX_ERROR& e) {
                    status = fileError(file, e.message());
                }
            }
        }
    }
    DestroyBase();
    return status;
}

// One value of a base as "settings diff" compares it.
struct DiffValue {
    QByteArray id; // "section\nkey" in lower case
    QByteArray caption; // the table's display name
    QByteArray description; // the record's
    QByteArray key;
    QByteArray text;
};

struct DiffSide {
    QList<DiffValue> values;
    QHash<QByteArray, qsizetype> index; // id -> position

    void add(
        const LX_TABLE& table, const QByteArray& key, const QByteArray& description, const QByteArray& text)
    {
        const QByteArray id = Cp1251::toLower(table.GetName() + '\n' + key);
        index.insert(id, values.size());
        values.append({ id, table.GetHint(), description, key, text });
    }

    // Every value of `table` and the tables below it, in tree order; a table's own visibility
    // counts as a value ("isVisible").
    void collect(const LX_TABLE& table, bool withVisibility)
    {
        if (withVisibility)
            add(table, "isVisible", QByteArray(), table.Visible ? "1" : "0");
        for (const LX_TABLE::RecordEntry& entry : table.Records) {
            const LX_RECORD& record = *entry.second;
            if (const LX_TABLE* sub = asTable(record.Type.get()))
                collect(*sub, true);
            else
                add(table, record.Key, record.Description, displayText(record));
        }
    }
};

// Reads every value of the base in `file`; Ok or the status of the error line printed.
int readSide(const QString& file, DiffSide& side)
{
    const int status = openSettings(file);
    if (status != Ok)
        return status;
    SettingsBase& base = SettingsBase::current();
    side.collect(*base.base, false);
    side.collect(*base.deviceInfo, false);
    DestroyBase();
    return Ok;
}

QString diffLine(const DiffValue& value, const QByteArray& a, const QByteArray& b)
{
    return QStringList { Cp1251::toUnicode(value.caption), Cp1251::toUnicode(value.description),
        Cp1251::toUnicode(value.key), Cp1251::toUnicode(a), Cp1251::toUnicode(b) }
        .join(QLatin1Char('\t'));
}

int runDiff(const QStringList& args)
{
    if (args.size() != 2)
        return usageError(QStringLiteral("settings diff needs two files: settings diff A.lxc B.lxc"));
    DiffSide a;
    DiffSide b;
    if (const int status = readSide(QFileInfo(args.at(0)).absoluteFilePath(), a); status != Ok)
        return status;
    if (const int status = readSide(QFileInfo(args.at(1)).absoluteFilePath(), b); status != Ok)
        return status;

    // A value that only one base has (another model's tables) shows "(none)" on the other side.
    const QByteArray none = "(none)";
    QStringList lines;
    for (const DiffValue& value : std::as_const(a.values)) {
        const auto other = b.index.constFind(value.id);
        if (other == b.index.cend())
            lines.append(diffLine(value, value.text, none));
        else if (b.values.at(*other).text != value.text)
            lines.append(diffLine(value, value.text, b.values.at(*other).text));
    }
    for (const DiffValue& value : std::as_const(b.values)) {
        if (!a.index.contains(value.id))
            lines.append(diffLine(value, none, value.text));
    }
    for (const QString& line : std::as_const(lines))
        printLine(line);
    return lines.isEmpty() ? Ok : Failed;
}

// Sub-commands of "settings", beside "read" and "write" in their own files.
const SettingsSubcommand regGet { "get",
    "settings get FILE.lxc SECTION KEY         one value of a settings base, as the window shows it", &runGet };
const SettingsSubcommand regSet { "set",
    "settings set FILE.lxc SECTION KEY VALUE   change one value as the window would (refused: exit 2, file kept)",
    &runSet };
const SettingsSubcommand regDiff { "diff",
    "settings diff A.lxc B.lxc                 tab-separated: table, description, key, A, B (exit 1 if any)", &runDiff };

} // namespace
