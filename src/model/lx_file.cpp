/*
 * Sets the file name to "-", meaning not yet reported by the device.
 */
#include "model/lx_file.h"

#include "model/cp1251.h"

LX_FILE::LX_FILE()
{
    Default = "-";
    Value = "-";
    Description = CP("имя файла");
}
