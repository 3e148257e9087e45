/*
 * Gathers the settings sub-commands in a sorted map behind one top-level "settings" command that
 * dispatches on the next word.
 */
#include "ctl/settings_family.h"

#include <map>
#include <string>

namespace lirexctl {

namespace {

struct Subcommand {
    std::string usage;
    Handler handler;
};

std::map<std::string, Subcommand>& subcommands()
{
    static std::map<std::string, Subcommand> all;
    return all;
}

int runSettings(const QStringList& args)
{
    // With no word, or an unknown one, the error lists every name joined by "|", such as
    // "read|write".
    const auto it = args.isEmpty() ? subcommands().end() : subcommands().find(args.first().toStdString());
    if (it == subcommands().end()) {
        QString names;
        for (const auto& [name, sub] : subcommands())
            names += (names.isEmpty() ? "" : "|") + QString::fromStdString(name);
        return usageError(QStringLiteral("settings needs a sub-command: %1").arg(names));
    }
    return it->second.handler(args.mid(1));
}

} // namespace

SettingsSubcommand::SettingsSubcommand(const char* name, const char* usage, Handler handler)
{
    // Each new sub-command re-registers "settings" with the joined usage of all registered so far,
    // replacing the earlier entry. The registry copies the text into its own std::string before
    // `all` goes out of scope.
    subcommands()[name] = Subcommand { usage, handler };
    // The usage of "settings" lists every sub-command registered so far.
    std::string all;
    for (const auto& [subName, sub] : subcommands())
        all += (all.empty() ? "" : "\n") + sub.usage;
    CommandRegistration("settings", all.c_str(), &runSettings);
}

} // namespace lirexctl
