#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A device watched from this computer under a name of its own, for offices whose one
// administrator looks after the devices of several branches. Each named device is one file
// "NAME.conf" in the folder "lirex/devices/" of the user's configuration location, read by
// `lirexctl watch --device NAME` (the user unit lirex-watch@NAME.service runs that):
//
//     # lines "key=value"; "#" starts a comment line
//     base=/home/anna/lirex/branch2.lmb      the mailbox base (required)
//     port=rfc2217://cupboard2:4001          the port; empty or missing: the stored port
//     log=/home/anna/lirex/branch2.log       the report's log file; empty or missing: none
//     smtp=/home/anna/lirex/branch2-smtp.ini settings file whose mail values replace the stored
//                                            ones for this device; empty or missing: none
//
// A named device keeps its state apart from every other: its health record, its delivery
// ledger and its Unsent folder live in "devices/NAME/" of the program's data folder, so that
// the same owner number and message on two devices are two messages, and one device failing
// alerts for that device only. Nothing of this exists until a device is added; the window
// program and the unnamed commands keep the program's own folders.
struct DeviceProfile {
    QString name;
    QString base;
    QString port;
    QString log;
    QString smtpSettings;

    // A name is 1 to 32 characters of the letters A-Z and a-z, the digits, "_" and "-", not
    // starting with "-": it becomes a file name and a systemd unit instance name as it is.
    static bool isValidName(const QString& name);
    static constexpr int kMaxNameLength = 32;

    // "lirex/devices/" in the user's configuration location (ends in "/").
    static QString folder();
    static QString filePath(const QString& name);
    // The names of the configured devices, sorted; files whose name is not a valid device name
    // are passed over.
    static QStringList names();
    // The device's file read; nothing with `error` set when it is missing, unreadable, has no
    // base, or holds a line that is neither a comment nor a known "key=value".
    static std::optional<DeviceProfile> read(const QString& name, QString* error = nullptr);
    // Writes the file (through a temporary file renamed into place; the folder is created when
    // missing). False with `error` when the name is invalid, a value holds a line break, or the
    // file cannot be written.
    bool write(QString* error = nullptr) const;
    // Removes the device's file (its state folder stays, so that its ledger keeps guarding
    // against a second delivery should the device be added again). False when there was none.
    static bool remove(const QString& name);

    // "devices/NAME/" in the program's data folder: the health record, the delivery ledger and
    // the Unsent folder of the device.
    static QString stateFolder(const QString& name);
    static QString healthFilePath(const QString& name);
    static QString ledgerFilePath(const QString& name);
};
