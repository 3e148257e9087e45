#pragma once

#include "ctl/commands.h"

namespace lirexctl {

// The sub-commands of "settings" ("settings read", "settings write", …): each file registers
// its own with a static SettingsSubcommand, and "settings" passes the words after the
// sub-command's name to it.
struct SettingsSubcommand {
    SettingsSubcommand(const char* name, const char* usage, Handler handler);
};

} // namespace lirexctl
