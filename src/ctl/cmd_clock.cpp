/*
 * Implements clock. It parses the device options and checks an optional --set time before any link
 * exists. It then claims the port, opens and logs in, writes the clock when asked, and reads it
 * back in every case. Because of that, the printed time is always what the device reports, even
 * right after setting it.
 */
#include "ctl/commands.h"
#include "ctl/device_claim_console.h"
#include "ctl/device_line.h"
#include "link/device_claim.h"
#include "link/device_clock.h"
#include "link/device_link.h"
#include "model/cp1251.h"
#include "tables/lx_table_clock.h"

// clock: prints the device clock, or sets it (to the computer's clock or a given time) and
// prints what the device reads back.

namespace {

int runClock(const QStringList& args)
{
    lirexctl::DeviceOptions options;
    QString error;
    // Only --set, --password and --base take values here, and there are no flags. Since leftover
    // words are refused below, an unquoted time split into two words is caught.
    if (!lirexctl::parseDeviceOptions(args, { QStringLiteral("--set"), QStringLiteral("--password"), QStringLiteral("--base") }, {}, options, error))
        return lirexctl::usageError(QStringLiteral("clock: %1").arg(error));
    if (!options.rest.isEmpty())
        return lirexctl::usageError(QStringLiteral("clock takes no other words (quote the time for --set)"));
    QDateTime wanted;
    const bool set = options.values.contains(QStringLiteral("--set"));
    if (set) {
        const QString text = options.values.value(QStringLiteral("--set"));
        // now takes the computer's local clock. Any other text must match the format exactly, so a
        // time without seconds gives an invalid QDateTime that the next check refuses.
        wanted = text == QLatin1String("now") ? QDateTime::currentDateTime()
                                              : QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // Times outside the years 2000 to 2099 are refused here, before the port is touched.
        if (!wanted.isValid() || wanted.date() < QDate(2000, 1, 1) || wanted.date() > QDate(2099, 12, 31))
            return lirexctl::usageError(
                QStringLiteral("clock: --set takes now or \"YYYY-MM-DD hh:mm:ss\" from 2000 to 2099"));
    }
    DeviceLink link;
    lirexctl::ConsoleLinkUi ui;
    lirexctl::prepareLink(link, ui, options);
    // The device stays this command's own while it works: no check comes in between.
    DeviceClaim claim(link.PortPath());
    // A nonzero status from claimDevice is returned as is, and nothing is opened.
    if (const int held = lirexctl::claimDevice(claim); held != lirexctl::Ok)
        return held;
    const int opened = lirexctl::openAndLogin(link, options, QStringLiteral("clock"));
    if (opened != lirexctl::Ok)
        return opened;
    LX_TABLE_CLOCK clock("CLOCK", CP("часы"), "91", nullptr);
    if (set && !SetDeviceClock(link, clock, wanted)) {
        // After a successful login the link is closed on every exit, including this failed set.
        link.CloseLink();
        return lirexctl::failure(Cp1251::toUnicode(CP("Часы устройства не установлены.")));
    }
    QDateTime read;
    // The result of ReadDeviceClock is kept before CloseLink, so the link closes before the
    // outcome is checked.
    const bool ok = ReadDeviceClock(link, clock, read);
    link.CloseLink();
    if (!ok)
        return lirexctl::failure(Cp1251::toUnicode(CP("Часы устройства не прочитаны.")));
    lirexctl::printLine(read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return lirexctl::Ok;
}

const lirexctl::CommandRegistration reg { "clock",
    "clock [--set now|\"YYYY-MM-DD hh:mm:ss\"] [--password P] [--base FILE.lxc] [--port DEV] [--model N]", &runClock };

} // namespace
