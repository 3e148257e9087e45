#pragma once

#include "model/lx_table_object.h"

// The device-wide settings: access passwords and the code of configuration mode, the line
// interface, call transfer, pick-up timings, the codes exchanged with the office PBX, the ten
// PBX command codes, the timetable of each port and the pass-through matrix between ports.
// One in every settings base. With P ports (the current model's PortCount) it holds
// 27 + 10 + P + P² records; the port timetables range over the model's timetables.
class LX_TABLE_SYSPARAM : public LX_TABLE_OBJECT {
public:
    LX_TABLE_SYSPARAM(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);

    const char* ClassName() const override { return "LX_TABLE_SYSPARAM"; }

    // The default of the settings password, Password[1]: what a device keeps until it is
    // changed.
    static constexpr char kDefaultPassword[] = "8261";
};
