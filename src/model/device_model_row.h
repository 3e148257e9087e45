#pragma once

#include <QByteArray>
#include <QtGlobal>

// One row of the fixed table of device models the program serves. Texts are cp1251; a filter
// is written as a file dialog takes it: description, a vertical bar, the file mask.
struct DeviceModelRow {
    QByteArray Caption;
    qint32 ConfigID = 0;
    qint32 PortCount = 0;
    qint32 GroupCount = 0;
    qint32 MessageCount = 0;
    qint32 TimetableCount = 0;
    qint32 ProfileCount = 0;
    qint32 MenuCount = 0;
    qint32 MailboxCount = 0;
    QByteArray FirmwareFilter;
    QByteArray SettingsFilter;
    // Exact description the model's USB adapter reports; empty for the serial model.
    QByteArray UsbLabel;
};

// The model code of the serial model, the first row: what start-up falls back to when the
// stored code names no row.
inline constexpr qint32 kDefaultConfigID = 29;

// Number of rows (3).
int ModelRowCount();
// The row at `index` in table order (the order of the device-type dialog's list);
// nullptr when `index` is not a row.
const DeviceModelRow* ModelRow(int index);
// The first row whose code is `code`, or nullptr.
const DeviceModelRow* FindModelRow(qint32 code);
