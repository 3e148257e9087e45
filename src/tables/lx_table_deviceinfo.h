#pragma once

#include "model/lx_table_object.h"

// What the device reports about itself: model code, serial number, software version,
// configuration code and key, free memory. Not part of the tree; a saved base carries it in
// the section "DEVICEINFO", whose "ConfigID" names the device model of the base.
class LX_TABLE_DEVICEINFO : public LX_TABLE_OBJECT {
public:
    // "ConfigID" starts at the current model's code.
    LX_TABLE_DEVICEINFO(
        const QByteArray& name, const QByteArray& description, const QByteArray& code, TableEditor* editor);
    const char* ClassName() const override { return "LX_TABLE_DEVICEINFO"; }
};

// Bytes of device memory per minute of audio.
inline constexpr qint64 kBytesPerAudioMinute = 240000;
