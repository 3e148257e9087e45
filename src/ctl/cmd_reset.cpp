/*
 * Implements the reset command. After option parsing it asks the user to type "yes" unless --yes
 * was given, then runs a boot-loader dialogue whose only step is FullReset.
 */
#include "ctl/boot_loader_console.h"
#include "ctl/commands.h"
#include "ctl/device_line.h"
#include "model/cp1251.h"

// reset: the full reset of every device setting through the boot loader.

namespace {

int runReset(const QStringList& args)
{
    lirexctl::DeviceOptions options;
    QString error;
    // --yes is passed as an allowed flag, and any other words end up in rest.
    if (!lirexctl::parseDeviceOptions(args, {}, { QStringLiteral("--yes") }, options, error))
        return lirexctl::usageError(QStringLiteral("reset: %1").arg(error));
    if (!options.rest.isEmpty())
        return lirexctl::usageError(QStringLiteral("reset takes no file names"));
    if (!options.flags.contains(QStringLiteral("--yes"))) {
        lirexctl::printCp(CP("Все настройки устройства будут сброшены. Продолжить? (yes/no)"));
        QByteArray answer;
        // End of input, or any answer other than "yes" after trimming, cancels with Failed before
        // the line is opened.
        if (!lirexctl::readInputLine(answer) || answer.trimmed() != "yes") {
            lirexctl::printCp(CP("Операция отменена."));
            return lirexctl::Failed;
        }
    }
    return lirexctl::runBootLoaderDialogue(options, [](BootLoaderDialogue& dialogue) { return dialogue.FullReset(); });
}

const lirexctl::CommandRegistration reg { "reset", "reset [--yes] [--port DEV] [--model N]   (Enter: next step, Ctrl+C: cancel)",
    &runReset };

} // namespace
