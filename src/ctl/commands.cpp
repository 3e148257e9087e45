/*
 * Keeps a name-sorted table of commands, filled by static CommandRegistration objects, and
 * dispatches the command line. Leading --strict-waits words set the shared global options. help
 * and --version are answered here, and any other first word picks a handler that gets the
 * remaining words. The usage text comes from the same table.
 */
#include "ctl/commands.h"

#include <cstdio>
#include <map>
#include <string>

namespace lirexctl {

namespace {

struct Entry {
    std::string usage;
    Handler handler;
};

// A function-local static, so a registration made from another file's static initialiser always
// finds the map already built.
std::map<std::string, Entry>& registry()
{
    static std::map<std::string, Entry> commands;
    return commands;
}

GlobalOptions& options()
{
    static GlobalOptions global;
    return global;
}

void printUsage(std::FILE* out)
{
    std::fprintf(out, "usage: lirexctl [--strict-waits] COMMAND ...\n");
    std::fprintf(out, "       lirexctl help | --help | --version\n");
    std::fprintf(out, "  --strict-waits  every device log-in waits its whole time limit\n");
    // std::map iterates in name order, so commands print alphabetically. A usage may hold several
    // lines split by '\n', each printed with its own prefix: "a\nb" gives "  lirexctl a" and "
    // lirexctl b". A trailing '\n' adds no empty line, because start then equals the size.
    for (const auto& [name, entry] : registry()) {
        std::string usage = entry.usage;
        std::size_t start = 0;
        while (start < usage.size()) {
            std::size_t end = usage.find('\n', start);
            if (end == std::string::npos)
                end = usage.size();
            std::fprintf(out, "  lirexctl %s\n", usage.substr(start, end - start).c_str());
            start = end + 1;
        }
    }
}

} // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, Handler handler)
{
    // Registering a name again replaces the earlier entry; settings_family.cpp re-registers
    // "settings" this way with a longer usage.
    registry()[name] = Entry{usage, handler};
}

int usageError(const QString& line)
{
    std::fprintf(stderr, "lirexctl: %s\n", line.toUtf8().constData());
    return Usage;
}

int failure(const QString& line)
{
    std::fprintf(stderr, "lirexctl: %s\n", line.toUtf8().constData());
    return Failed;
}

void printLine(const QString& line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

const GlobalOptions& globalOptions()
{
    return options();
}

int run(const QStringList& allArgs)
{
    QStringList args = allArgs;
    // Only words before the command name count, and repeats are accepted; a --strict-waits after
    // the name reaches the handler as an ordinary word.
    while (!args.isEmpty() && args.first() == QLatin1String("--strict-waits")) {
        options().strictWaits = true;
        args.removeFirst();
    }
    // With no words at all the usage goes to stderr with status 2; an explicit help prints it to
    // stdout and succeeds.
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help")) {
        printUsage(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? Usage : Ok;
    }
    if (args.first() == QLatin1String("--version")) {
        printLine(QStringLiteral("lirexctl " LIREX_VERSION));
        return Ok;
    }
    const auto it = registry().find(args.first().toStdString());
    if (it == registry().end()) {
        printUsage(stderr);
        return usageError(QStringLiteral("unknown command: %1").arg(args.first()));
    }
    // The handler's return value becomes the process exit status through main.
    return it->second.handler(args.mid(1));
}

} // namespace lirexctl
