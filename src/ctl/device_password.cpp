/*
 * Chooses the settings password from its sources by a fixed order. It also reads a settings base's
 * own Password[1] from the INI file through the SYSPARAM table's record, whose type's SetValue may
 * reject the stored text.
 */
#include "ctl/device_password.h"

#include "ctl/commands.h"
#include "ctl/terminal_password.h"
#include "model/cp1251.h"
#include "model/ini_file.h"
#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_type.h"
#include "tables/lx_table_sysparam.h"

#include <QFileInfo>

#include <unistd.h>

namespace lirexctl {

std::optional<QByteArray> settingsPassword(const QString& command, const PasswordSources& sources)
{
    if (sources.option)
        return Cp1251::fromUnicode(*sources.option);
    // An empty variable counts as unset and falls through.
    if (!qEnvironmentVariableIsEmpty("LIREX_DEVICE_PASSWORD"))
        return Cp1251::fromUnicode(qEnvironmentVariable("LIREX_DEVICE_PASSWORD"));
    // An empty base password counts as none.
    if (sources.base && !sources.base->isEmpty())
        return *sources.base;
    // Only an interactive stdin is asked, so unattended runs never block here. A blank answer
    // falls through to the error line.
    if (::isatty(STDIN_FILENO)) {
        const QString typed = askPassword().trimmed();
        if (!typed.isEmpty())
            return Cp1251::fromUnicode(typed);
    }
    usageError(QStringLiteral("%1: no settings password: set LIREX_DEVICE_PASSWORD (from a file only you can read)%2, "
                              "or run on a terminal to be asked (--password P also works, but every user of the "
                              "computer can see it)")
                   .arg(command, sources.baseOption ? QStringLiteral(", name a settings base with --base FILE.lxc")
                                                    : QString()));
    return std::nullopt;
}

std::optional<QByteArray> basePassword(const QString& file, QString& error)
{
    if (!QFileInfo(file).isFile()) {
        error = QStringLiteral("%1: no such file").arg(file);
        return std::nullopt;
    }
    IniFile ini(file);
    // A fresh table supplies the section name and the record's key and type. The record's current
    // value serves as the default when the key is missing.
    LX_TABLE_SYSPARAM table("SYSPARAM", CP("системные параметры"), "0", nullptr);
    if (ini.status() != IniFile::Status::Ok || !ini.sectionExists(table.GetName())) {
        error = QStringLiteral("%1: not a settings base").arg(file);
        return std::nullopt;
    }
    LX_RECORD* password = table.FindRecord("Password[1]");
    try {
        password->Type->SetValue(ini.readString(table.GetName(), password->Key, password->Type->GetValue()));
    } catch (const LX_ERROR& e) {
        error = QStringLiteral("%1: Password[1]: %2").arg(file, Cp1251::toUnicode(e.message()));
        return std::nullopt;
    }
    // Read back from the record type after SetValue accepted the text.
    return password->Type->GetValue();
}

} // namespace lirexctl
