/*
 * Holds the fixed device-model table as a function-local static array and looks rows up by
 * position or by model code. Each row's values follow DeviceModelRow's field order: caption, code,
 * then the port, group, message, timetable, profile, menu and mailbox counts, then the firmware
 * filter, the settings filter and the USB label.
 */
#include "model/device_model_row.h"

#include "model/cp1251.h"

#include <array>

namespace {

const std::array<DeviceModelRow, 3>& rows()
{
    // Only code 29 does not end in the digit 8; IsUsbModel treats 28 and 58 as USB models.
    static const std::array<DeviceModelRow, 3> table { {
        { CP("LX3103/3106"), 29, 6, 50, 500, 15, 30, 100, 50, CP("Файл прошивки LX31xx|lx31e*.bin"),
            CP("Файл конфигурации LX|*.lxc"), QByteArray() },
        { CP("LX3103USB/3106USB"), 28, 6, 50, 500, 15, 30, 100, 50,
            CP("Файл прошивки LX31xxUSB|lx31usbe*.bin"), CP("Файл конфигурации LX|*.lxc"), CP("LXxxxxUSB") },
        { CP("LY553USB/556USB"), 58, 6, 20, 0, 6, 0, 40, 20, CP("Файл прошивки LY55xUSB|ly55xusbe*.bin"),
            CP("Файл конфигурации LY55xUSB|*.lyc"), CP("LY55xUSB") },
    } };
    return table;
}

} // namespace

int ModelRowCount()
{
    return int(rows().size());
}

const DeviceModelRow* ModelRow(int index)
{
    if (index < 0 || index >= ModelRowCount())
        return nullptr;
    // The returned pointer points into the static array and stays valid for the life of the
    // program.
    return &rows()[size_t(index)];
}

const DeviceModelRow* FindModelRow(qint32 code)
{
    for (const DeviceModelRow& row : rows()) {
        if (row.ConfigID == code)
            return &row;
    }
    return nullptr;
}
