#pragma once

#include "model/device_model_row.h"

// The current device model: a copy of one row of the model table, program-wide. It decides
// the table counts of a new settings base, how the device is reached (serial port or USB
// adapter), the file-dialog filters and the device name shown. Before the first successful
// SelectModel nothing is valid (all counts 0, texts empty); start-up always selects one.
class CurrentModel {
public:
    // The one program-wide instance.
    static CurrentModel& instance();

    // Makes the first row whose ConfigID is `code` current and answers true; answers false
    // and changes nothing when no row has that code.
    bool SelectModel(qint32 code);
    // True when the current code ends in the digit 8: the model is reached through USB.
    bool IsUsbModel() const { return m_row.ConfigID % 10 == 8; }
    // True once a model has been selected.
    bool isValid() const { return m_valid; }
    // Back to the state before any selection (for tests).
    void reset();

    const DeviceModelRow& row() const { return m_row; }
    const QByteArray& Caption() const { return m_row.Caption; }
    qint32 ConfigID() const { return m_row.ConfigID; }
    qint32 PortCount() const { return m_row.PortCount; }
    qint32 GroupCount() const { return m_row.GroupCount; }
    qint32 MessageCount() const { return m_row.MessageCount; }
    qint32 TimetableCount() const { return m_row.TimetableCount; }
    qint32 ProfileCount() const { return m_row.ProfileCount; }
    qint32 MenuCount() const { return m_row.MenuCount; }
    qint32 MailboxCount() const { return m_row.MailboxCount; }
    const QByteArray& FirmwareFilter() const { return m_row.FirmwareFilter; }
    const QByteArray& SettingsFilter() const { return m_row.SettingsFilter; }
    const QByteArray& UsbLabel() const { return m_row.UsbLabel; }

private:
    DeviceModelRow m_row;
    bool m_valid = false;
};

// Shorthands for the program-wide instance.
inline CurrentModel& currentModel()
{
    return CurrentModel::instance();
}
inline bool SelectModel(qint32 code)
{
    return CurrentModel::instance().SelectModel(code);
}
inline bool IsUsbModel()
{
    return CurrentModel::instance().IsUsbModel();
}

// Start-up choice: the model with the stored code, or the serial model (29) when no row has
// that code. The stored code itself is left as it is.
void SelectStartupModel(qint32 storedConfigID);
