#pragma once

#include "link/boot_loader_dialogue.h"

#include <functional>

namespace lirexctl {

struct DeviceOptions;

// Runs a boot-loader dialogue on the terminal: its instructions and messages are lines, Enter
// is "Далее", SIGINT or SIGTERM is "Отмена" while that is offered (after "RESET" it is not),
// and the end of standard input before "Далее" cancels. Exit status: 0 done, 1 failed or
// cancelled, 2 no port.
int runBootLoaderDialogue(
    const DeviceOptions& options, const std::function<BootLoaderDialogue::Outcome(BootLoaderDialogue&)>& run);

// Reads one line from standard input without buffering ahead (what follows stays for the
// dialogue). False at the end of the input.
bool readInputLine(QByteArray& line);

} // namespace lirexctl
