/*
 * Implements devices, whose subcommands manage named device profiles through DeviceProfile. add
 * fills a profile from its options, makes its paths absolute, and checks the port text, base and
 * mail settings file. It refuses to overwrite an existing profile without --replace, then writes
 * the profile and prints the systemctl line that enables the templated user unit. list prints one
 * line per stored name with its health word, and remove deletes one profile file.
 */
#include "core/device_profile.h"
#include "core/network_port.h"
#include "ctl/commands.h"
#include "mail/device_health.h"

#include <QDateTime>
#include <QFileInfo>

// The devices watched from this computer under names of their own:
//   devices add NAME --base B.lmb [--port P] [--log FILE] [--smtp FILE]
//       writes the device's file and prints the line that starts its watch as a user unit;
//       a device of that name already configured is left alone unless --replace is given;
//   devices list
//       one line per device: name, state of its checks, port and base;
//   devices remove NAME
//       removes the device's file (stop its unit first; its state folder stays).
// Paths are kept absolute, so that the unit finds them whatever its working folder.

namespace {

using namespace lirexctl;

// The usage text shared by every usage error of the subcommands.
const QString kUsage = QStringLiteral(
    "devices add NAME --base B.lmb [--port P] [--log FILE] [--smtp FILE] [--replace] | devices list | "
    "devices remove NAME");

QString absolute(const QString& path)
{
    // An empty path stays empty, so an option that was not given stays unset instead of resolving
    // to the working folder.
    return path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
}

int add(const QStringList& args)
{
    // The device name must come first, so a leading option means the name was left out.
    if (args.isEmpty() || args.first().startsWith(QLatin1String("--")))
        return usageError(kUsage);
    DeviceProfile profile;
    profile.name = args.first();
    if (!DeviceProfile::isValidName(profile.name))
        return usageError(QStringLiteral("%1: a device name is 1 to %2 letters A-Z, digits, \"_\" and \"-\"")
                              .arg(profile.name)
                              .arg(DeviceProfile::kMaxNameLength));
    bool replace = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& option = args.at(i);
        if (option == QLatin1String("--replace")) {
            replace = true;
            continue;
        }
        // Maps each value-taking option to the profile field it fills. A repeated option
        // overwrites the earlier value, and an unknown word yields null.
        QString* field = option == QLatin1String("--base") ? &profile.base
            : option == QLatin1String("--port")           ? &profile.port
            : option == QLatin1String("--log")            ? &profile.log
            : option == QLatin1String("--smtp")           ? &profile.smtpSettings
                                                          : nullptr;
        // Unknown words, a value-taking option at the very end and an empty value are all usage
        // errors. For example, "add X --base" stops here because i + 1 equals args.size().
        if (!field || i + 1 >= args.size() || args.at(i + 1).isEmpty())
            return usageError(kUsage);
        *field = args.at(++i);
    }
    if (profile.base.isEmpty())
        return usageError(QStringLiteral("devices add needs --base: ") + kUsage);
    profile.base = absolute(profile.base);
    profile.log = absolute(profile.log);
    profile.smtpSettings = absolute(profile.smtpSettings);
    // Only port text recognised as a network address is parsed and checked. Any other port text,
    // including an empty one, passes unchecked.
    NetworkPort network;
    QString portError;
    if (NetworkPort::isNetworkText(profile.port) && !NetworkPort::parse(profile.port, network, &portError))
        return usageError(QStringLiteral("%1: %2").arg(profile.port, portError));
    // Checked after absolute(), so the message shows the full path.
    if (!QFileInfo(profile.base).isFile())
        return usageError(QStringLiteral("%1: no such mailbox base").arg(profile.base));
    if (!profile.smtpSettings.isEmpty() && !QFileInfo(profile.smtpSettings).isReadable())
        return usageError(QStringLiteral("%1: cannot read the mail settings file").arg(profile.smtpSettings));
    // An existing profile file with this name blocks add unless --replace was given. The test
    // looks only for the file and does not read it.
    if (!replace && QFileInfo::exists(DeviceProfile::filePath(profile.name)))
        return usageError(QStringLiteral("device %1 exists (%2); --replace writes it anew")
                              .arg(profile.name, DeviceProfile::filePath(profile.name)));
    QString error;
    if (!profile.write(&error))
        return failure(error);
    printLine(QStringLiteral("%1 written. To watch the device now and at every log-in:")
                  .arg(DeviceProfile::filePath(profile.name)));
    printLine(QStringLiteral("systemctl --user enable --now lirex-watch@%1.service").arg(profile.name));
    return Ok;
}

int list(const QStringList& args)
{
    if (!args.isEmpty())
        return usageError(kUsage);
    const QDateTime now = QDateTime::currentDateTime();
    // A profile that cannot be read still gets a line, with ERROR in the state column and the
    // reason after it.
    for (const QString& name : DeviceProfile::names()) {
        QString error;
        const std::optional<DeviceProfile> profile = DeviceProfile::read(name, &error);
        if (!profile) {
            printLine(QStringLiteral("%1\tERROR\t%2").arg(name, error));
            continue;
        }
        const DeviceHealth health = DeviceHealth::of(name, now);
        // A profile without a port prints a placeholder instead of an empty tab-separated column.
        const QString port = profile->port.isEmpty() ? QStringLiteral("(stored port)") : profile->port;
        printLine(QStringLiteral("%1\t%2\t%3\t%4").arg(name, HealthVerdict::word(health.state), port, profile->base));
    }
    return Ok;
}

int remove(const QStringList& args)
{
    if (args.size() != 1)
        return usageError(kUsage);
    // An invalid name short-circuits before remove, so it is reported as no such device without
    // touching the file system.
    if (!DeviceProfile::isValidName(args.first()) || !DeviceProfile::remove(args.first()))
        return failure(QStringLiteral("no device %1").arg(args.first()));
    printLine(QStringLiteral("Device %1 removed; stop its watch with: systemctl --user disable --now "
                             "lirex-watch@%1.service")
                  .arg(args.first()));
    return Ok;
}

int runDevices(const QStringList& args)
{
    if (args.isEmpty())
        return usageError(kUsage);
    const QStringList rest = args.mid(1);
    // The subcommand word is stripped before its handler parses the arguments, and an unknown word
    // falls through to the usage error.
    if (args.first() == QLatin1String("add"))
        return add(rest);
    if (args.first() == QLatin1String("list"))
        return list(rest);
    if (args.first() == QLatin1String("remove"))
        return remove(rest);
    return usageError(kUsage);
}

const CommandRegistration reg { "devices",
    "devices add NAME --base B.lmb [--port P] [--log FILE] [--smtp FILE] [--replace] | devices list | "
    "devices remove NAME   the devices watched under names of their own (lirex-watch@NAME.service)",
    &runDevices };

} // namespace
