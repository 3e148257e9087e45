/*
 * Runs a DeviceClaim to its end on the console. Each busy report during take() is printed with a
 * waiting notice, and a stop signal cancels the claim.
 */
#include "ctl/device_claim_console.h"

#include "ctl/commands.h"
#include "ctl/device_line.h"
#include "ctl/stop_signals.h"
#include "link/device_claim.h"
#include "link/device_lock.h"
#include "model/cp1251.h"

#include <memory>

namespace lirexctl {

int claimDevice(DeviceClaim& claim, StopSignals* stopSignals)
{
    // Without the caller's signals, a local StopSignals lives only for this claim.
    std::unique_ptr<StopSignals> own;
    if (!stopSignals) {
        own = std::make_unique<StopSignals>();
        stopSignals = own.get();
    }
    const QMetaObject::Connection stop
        = QObject::connect(stopSignals, &StopSignals::stopRequested, stopSignals, [&claim](int) { claim.cancel(); });
    const bool taken = claim.take(DeviceLock::kWaitMs,
        [](const QByteArray& busy) { printCpError(busy + CP(". Ожидание освобождения устройства...")); });
    // Disconnected before returning, so a later signal never reaches a claim reference that may be
    // gone.
    QObject::disconnect(stop);
    if (taken)
        return Ok;
    printCpError(claim.wasCancelled() ? CP("Операция отменена.") : claim.busyMessage());
    return Failed;
}

} // namespace lirexctl
