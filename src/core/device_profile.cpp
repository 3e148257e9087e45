/*
 * Keeps device profiles, each a file <name>.conf of "key=value" lines under lirex/devices/ in the
 * user's configuration folder, and builds the paths of each device's state files under the data
 * folder. kKeys maps each key to a QString member of DeviceProfile through a pointer to member, so
 * read and write use the same table and a new key added there is handled by both. read, write and
 * remove check the name with isValidName before building a file path from it, and names lists only
 * files whose names pass.
 */
#include "core/device_profile.h"

#include "core/work_folders.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

struct Key {
    const char* name;
    // A pointer to a QString member, applied as profile.*field when reading and this->*field when
    // writing.
    QString DeviceProfile::*field;
};

// write puts the keys in this order, and read accepts no other key names.
const Key kKeys[] = {
    { "base", &DeviceProfile::base },
    { "port", &DeviceProfile::port },
    { "log", &DeviceProfile::log },
    { "smtp", &DeviceProfile::smtpSettings },
};

// The caller may pass null for the error text; the message is then dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

} // namespace

bool DeviceProfile::isValidName(const QString& name)
{
    // A name must have at least one character and at most kMaxNameLength, and must not start with
    // '-'.
    if (name.isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Only ASCII letters, digits, '_' and '-' pass, so "a/b", "x.y" and "my box" are refused.
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_'
            || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString DeviceProfile::folder()
{
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.endsWith(QLatin1Char('/')))
        config += QLatin1Char('/');
    // For a config folder of "~/.config", this gives "~/.config/lirex/devices/", with the trailing
    // slash that filePath relies on.
    return config + QStringLiteral("lirex/devices/");
}

QString DeviceProfile::filePath(const QString& name)
{
    return folder() + name + QStringLiteral(".conf");
}

QStringList DeviceProfile::names()
{
    QStringList names;
    // Only regular files are listed, sorted by name.
    const QStringList files = QDir(folder()).entryList({ QStringLiteral("*.conf") }, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // chopped(5) removes ".conf": "office.conf" gives "office". A file such as "my box.conf"
        // is skipped because its name fails the check.
        const QString name = file.chopped(5);
        if (isValidName(name))
            names.append(name);
    }
    return names;
}

std::optional<DeviceProfile> DeviceProfile::read(const QString& name, QString* error)
{
    if (!isValidName(name)) {
        setError(error, QStringLiteral("%1: not a device name (letters, digits, \"_\" and \"-\")").arg(name));
        return std::nullopt;
    }
    QFile file(filePath(name));
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("no device %1 (%2: %3)").arg(name, file.fileName(), file.errorString()));
        return std::nullopt;
    }
    DeviceProfile profile;
    profile.name = name;
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Spaces around '=' are dropped from the key. A line without '=' is taken whole as the
        // key, only so that it is rejected below.
        const QString key = eq < 0 ? line : line.left(eq).trimmed();
        const Key* known = nullptr;
        for (const Key& k : kKeys) {
            if (key == QLatin1String(k.name))
                known = &k;
        }
        // One unknown key or one line without '=' fails the whole read. The line number starts at
        // 1 and also counts blank and comment lines.
        if (eq < 0 || !known) {
            setError(error, QStringLiteral("%1, line %2: not a known \"key=value\"").arg(file.fileName()).arg(lineNumber));
            return std::nullopt;
        }
        // The value is the trimmed text after the first '=', so "smtp=a=b" gives "a=b". When a key
        // is repeated, the later line wins.
        profile.*(known->field) = line.mid(eq + 1).trimmed();
    }
    // Only base is required; any other key may be missing and stays empty.
    if (profile.base.isEmpty()) {
        setError(error, QStringLiteral("%1: no mailbox base (base=...)").arg(file.fileName()));
        return std::nullopt;
    }
    return profile;
}

bool DeviceProfile::write(QString* error) const
{
    if (!isValidName(name)) {
        setError(error, QStringLiteral("%1: not a device name (letters, digits, \"_\" and \"-\")").arg(name));
        return false;
    }
    // The header line starts with '#', so read skips it.
    QByteArray text = "# Device " + name.toUtf8() + " watched by lirex-watch@" + name.toUtf8() + ".service\n";
    for (const Key& k : kKeys) {
        const QString& value = this->*(k.field);
        // A line break would split the value over lines that read would reject or read
        // differently, so such a profile is refused.
        if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
            setError(error, QStringLiteral("%1 holds a line break").arg(QLatin1String(k.name)));
            return false;
        }
        // Empty values are not written; read leaves a missing key empty, so reading the file back
        // gives the same profile.
        if (!value.isEmpty())
            text += QByteArray(k.name) + '=' + value.toUtf8() + '\n';
    }
    if (!QDir().mkpath(folder())) {
        setError(error, QStringLiteral("cannot create %1").arg(folder()));
        return false;
    }
    QSaveFile file(filePath(name));
    // QSaveFile writes to a temporary file and renames it only on commit, so an existing profile
    // is replaced only by a complete one.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}

bool DeviceProfile::remove(const QString& name)
{
    // Answers false for a name that fails the check, and also when QFile::remove fails, for
    // example when no such file exists.
    return isValidName(name) && QFile::remove(filePath(name));
}

QString DeviceProfile::stateFolder(const QString& name)
{
    // The path is made by joining strings: the data folder, "devices/", the name and a trailing
    // '/'.
    return WorkFolders::dataFolder() + QStringLiteral("devices/") + name + QLatin1Char('/');
}

QString DeviceProfile::healthFilePath(const QString& name)
{
    return stateFolder(name) + QStringLiteral("health.json");
}

QString DeviceProfile::ledgerFilePath(const QString& name)
{
    return stateFolder(name) + QStringLiteral("delivery-ledger.txt");
}
