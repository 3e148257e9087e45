/*
 * Turns the health files of the named devices into status lines, each read and judged by
 * HealthVerdict against the same "now".
 */
#include "mail/device_health.h"

#include "core/device_profile.h"
#include "mail/check_health.h"

QString DeviceHealth::line() const
{
    // For example "NAME: OK: summary".
    return name + QStringLiteral(": ") + HealthVerdict::word(state) + QStringLiteral(": ") + summary;
}

DeviceHealth DeviceHealth::of(const QString& name, const QDateTime& now)
{
    const HealthVerdict verdict
        = HealthVerdict::of(CheckHealth::read(DeviceProfile::healthFilePath(name)), now);
    return DeviceHealth { name, verdict.state, verdict.summary };
}

QList<DeviceHealth> DeviceHealth::readAll(const QDateTime& now)
{
    QList<DeviceHealth> devices;
    const QStringList names = DeviceProfile::names();
    // Order follows DeviceProfile::names().
    for (const QString& name : names)
        devices.append(of(name, now));
    return devices;
}
