/*
 * Helpers shared by the command-line tool's settings and mailbox commands. takeModelOption removes
 * a device-model option from the arguments. CollectingNotifier installs itself as the notifier for
 * its lifetime, so core messages become text a command can print. findRefusedValue and findTable
 * walk a table tree recursively through records whose type is itself a table. loadError rebuilds a
 * base only to find the value that made a load fail, then destroys that base again.
 */
#include "ctl/base_support.h"

#include "ctl/commands.h"
#include "model/cp1251.h"
#include "model/device_model_row.h"
#include "model/ini_file.h"
#include "model/lx_error.h"
#include "model/cp1251_case.h"
#include "model/lx_action.h"
#include "model/lx_base.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"

namespace lirexctl {

std::optional<qint32> takeModelOption(QStringList& args, QString& error)
{
    const QString option = QStringLiteral("--model");
    // Only the first occurrence is taken; a second --model stays in args for the caller's own
    // checks.
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString text;
        if (args.at(i) == option) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("--model needs a model code (29, 28 or 58)");
                return std::nullopt;
            }
            text = args.at(i + 1);
            args.remove(i, 2);
        } else if (args.at(i).startsWith(option + '=')) {
            text = args.at(i).mid(option.size() + 1);
            args.remove(i);
        } else {
            continue;
        }
        bool ok = false;
        // Base 10, so "029" reads as 29 rather than as octal; the code must also match a known
        // model row.
        const qint32 code = text.toInt(&ok, 10);
        if (!ok || !FindModelRow(code)) {
            error = QStringLiteral("unknown device model: %1 (known: 29, 28, 58)").arg(text);
            return std::nullopt;
        }
        return code;
    }
    return std::nullopt;
}

CollectingNotifier::CollectingNotifier()
{
    // Remembers the notifier it replaced so that the destructor can restore it, which means nested
    // collectors must be destroyed in reverse order of creation.
    m_previous = Notifier::install(this);
}

CollectingNotifier::~CollectingNotifier()
{
    Notifier::install(m_previous);
}

int fileError(const QString& file, const QByteArray& text)
{
    return usageError(file + QStringLiteral(": ") + Cp1251::toUnicode(text));
}

QByteArray findRefusedValue(LX_TABLE& table, const IniFile& file)
{
    const QByteArray section = table.GetName();
    for (const LX_TABLE::RecordEntry& entry : table.Records) {
        LX_RECORD& record = *entry.second;
        if (LX_TABLE* sub = asTable(record.Type.get())) {
            const QByteArray found = findRefusedValue(*sub, file);
            if (!found.isEmpty())
                return found;
            continue;
        }
        if (!file.valueExists(section, record.Key))
            continue;
        const QByteArray text = file.readString(section, record.Key, QByteArray());
        QByteArray message;
        // A fresh collector for each value, so message 0 comes from this SetValue call only.
        CollectingNotifier quiet;
        try {
            // Trying the text sets this table's own value, which is why the table passed in must
            // be disposable.
            if (record.Type->SetValue(text))
                continue;
            // A refusal that raises no message still produces a line, which then ends after the
            // colon.
            message = quiet.messages.value(0);
        } catch (const LX_ERROR& e) {
            message = e.message();
        }
        return "[" + section + "] " + record.Key + "=" + text + ": " + message;
    }
    return QByteArray();
}

LX_TABLE* findTable(LX_TABLE* table, const QByteArray& section)
{
    for (const LX_TABLE::RecordEntry& entry : table->Records) {
        LX_TABLE* sub = asTable(entry.second->Type.get());
        if (!sub)
            continue;
        // Names are compared without case in cp1251, and the first match in depth-first order
        // wins.
        if (Cp1251::equalsNoCase(sub->Name, section))
            return sub;
        if (LX_TABLE* found = findTable(sub, section))
            return found;
    }
    return nullptr;
}

QByteArray displayText(const LX_RECORD& record)
{
    if (const auto* action = dynamic_cast<const LX_ACTION*>(record.Type.get())) {
        QByteArray text = action->Description;
        if (action->Parameter)
            text += ": " + action->GetParameterText();
        return text;
    }
    return record.GetText();
}

int loadError(const QString& file, const QByteArray& message)
{
    // A fresh base is built from the file only to search it; DestroyBase runs before the return so
    // that no base stays open.
    BuildBase(file);
    const QByteArray where = findRefusedValue(*SettingsBase::current().base, IniFile(file));
    DestroyBase();
    return fileError(file, where.isEmpty() ? message : where);
}

} // namespace lirexctl
