#include "ctl/commands.h"
#include "ctl/device_claim_console.h"
#include "ctl/device_line.h"
#include "link/device_claim.h"
#include "link/device_link.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "model/lx_table.h"
#include "tables/lx_table_deviceinfo.h"

// info: the device's model, software version and free memory in minutes of recording.

namespace {

int runInfo(const QStringList& args)
{
    lirexctl::DeviceOptions options;
    QString error;
    if (!lirexctl::parseDeviceOptions(args, { QStringLiteral("--password"), QStringLiteral("--base") }, {}, options, error))
        return lirexctl::usageError(QStringLiteral("info: %1").arg(error));
    if (!options.rest.isEmpty())
        return lirexctl::usageError(QStringLiteral("info takes no other words"));
    DeviceLink link;
    lirexctl::ConsoleLinkUi ui;
    lirexctl::prepareLink(link, ui, options);
    // The device stays this command's own while it works: no check comes in between.
    DeviceClaim claim(link.PortPath());
    if (const int held = lirexctl::claimDevice(claim); held != lirexctl::Ok)
        return held;
    const int opened = lirexctl::openAndLogin(link, options, QStringLiteral("info"));
    if (opened != lirexctl::Ok)
        return opened;
    LX_TABLE_DEVICEINFO info("DEVICEINFO", CP("данные о системе"), "90", nullptr);
    QByteArray value;
    const StepResult r = link.ReadTable(info, value);
    link.CloseLink();
    if (r != StepResult::Done)
        return lirexctl::failure(Cp1251::toUnicode(CP("Сведения об устройстве не прочитаны.")));
    info.SetDeviceText(value);
    // The device names its configuration; the model of that code is the one to show.
    const DeviceModelRow* row = FindModelRow(info.FindRecord("ConfigID")->GetValue().toInt());
    const QByteArray caption = row ? row->Caption : currentModel().Caption();
    bool number = false;
    qint64 bytes = info.FindRecord("FreeSpaceBytes")->GetText().trimmed().toLongLong(&number);
    if (!number)
        bytes = 0;
    lirexctl::printCp(CP("Тип устройства: ") + caption);
    lirexctl::printCp(CP("Версия ПО: ") + info.FindRecord("SoftVer")->GetText());
    lirexctl::printCp(CP("Объем свободного места в памяти, мин: ") + QByteArray::number(bytes / kBytesPerAudioMinute));
    return lirexctl::Ok;
}

const lirexctl::CommandRegistration reg { "info", "info [--password P] [--base FILE.lxc] [--port DEV] [--model N]", &runInfo };

} // namespace
