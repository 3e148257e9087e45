#pragma once

#include "model/lx_type.h"

// The name of a message file as the device reports it (with ".wav"); "-" until set. Received
// from the device only, never sent.
class LX_FILE : public LX_TYPE {
public:
    LX_FILE();

    const char* ClassName() const override { return "LX_FILE"; }
};
