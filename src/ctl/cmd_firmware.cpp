#include "ctl/boot_loader_console.h"
#include "ctl/commands.h"
#include "ctl/device_line.h"
#include "model/cp1251.h"

// firmware: loads a firmware image through the device's boot loader.

namespace {

int runFirmware(const QStringList& args)
{
    lirexctl::DeviceOptions options;
    QString error;
    if (!lirexctl::parseDeviceOptions(args, {}, {}, options, error))
        return lirexctl::usageError(QStringLiteral("firmware: %1").arg(error));
    if (options.rest.size() != 1)
        return lirexctl::usageError(QStringLiteral("firmware takes one firmware image"));
    const QString image = options.rest.first();
    // A wrong file is refused before the user is asked to switch the device off.
    const QByteArray problem = BootLoaderDialogue::CheckFirmwareFile(image);
    if (!problem.isEmpty())
        return lirexctl::usageError(QStringLiteral("firmware: %1: %2").arg(image, Cp1251::toUnicode(problem)));
    return lirexctl::runBootLoaderDialogue(
        options, [&](BootLoaderDialogue& dialogue) { return dialogue.UploadFirmware(image); });
}

const lirexctl::CommandRegistration reg { "firmware",
    "firmware FILE [--port DEV] [--model N]   (Enter: next step, Ctrl+C: cancel)", &runFirmware };

} // namespace
