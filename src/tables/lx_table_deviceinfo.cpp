/*
 * Builds the device information table: model code, serial number, software version text,
 * configuration code and key, and free memory in bytes. Each value is a bounded record with its
 * own device code.
 */
#include "tables/lx_table_deviceinfo.h"

#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_int.h"
#include "model/lx_str.h"

namespace {
// The largest unsigned 32-bit value, used as the upper bound of the serial number, configuration
// key and free-space records.
constexpr qint64 kMaxUnsigned32 = 4294967295LL;
} // namespace

LX_TABLE_DEVICEINFO::LX_TABLE_DEVICEINFO(
    const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor)
    : LX_TABLE_OBJECT(name, description, code, editor)
{
    ImageIndex = -8;
    AddRecord(std::make_unique<LX_INT>(0, 99, 0), "ModelCode", "0", CP("Код модели устройства"));
    AddRecord(
        std::make_unique<LX_INT>(0, kMaxUnsigned32, 0), "SerialNum", "1", CP("Серийный номер устройства"));
    AddRecord(std::make_unique<LX_STR>(8, "?.??.??"), "SoftVer", "2", CP("Версия ПО в формате A.BB.CC "));
    // ConfigID starts at the code of the model in force when the table is built, so a table built
    // under another model starts at that model's code.
    AddRecord(std::make_unique<LX_INT>(0, 9999, currentModel().ConfigID()), "ConfigID", "3",
        CP("Код конфигурации"));
    AddRecord(std::make_unique<LX_INT>(0, kMaxUnsigned32, 0), "ConfigKey", "4", CP("Ключ конфигурации"));
    AddRecord(std::make_unique<LX_INT>(0, kMaxUnsigned32, 0), "FreeSpaceBytes", "9",
        CP("Объем свободного места в памяти в байтах "));
}
