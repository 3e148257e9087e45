#pragma once

#include "mail/health_verdict.h"

#include <QDateTime>
#include <QList>
#include <QString>

// What the health record of one named device says, in the words of `lirexctl status`: the
// automatic-mode window shows the devices watched beside its own this way.
struct DeviceHealth {
    QString name;
    HealthVerdict::State state = HealthVerdict::Unknown;
    QString summary;

    // "NAME: OK: summary", the line `lirexctl status` prints for the device.
    QString line() const;
    // The device's health record read; a missing or unreadable record is Unknown ("нет сведений
    // о проверках").
    static DeviceHealth of(const QString& name, const QDateTime& now);
    // Every named device (DeviceProfile::names(), sorted); nothing when none is named.
    static QList<DeviceHealth> readAll(const QDateTime& now);
};
