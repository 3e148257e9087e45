#include "ctl/check_session.h"
#include "ctl/commands.h"
#include "ctl/stop_signals.h"
#include "mail/auto_check.h"
#include "mail/report_model.h"
#include "mail/scan_scheduler.h"

#include <QCoreApplication>

// Automatic mode without a window: the first check 3 s after the start, then one every
// "AutoModeIntervalMin" minutes counted from the end of the previous one, until SIGINT or
// SIGTERM. A signal during a check ends it at its next wait; the command then exits 0. Exit
// status 2 for a wrong usage or a base that cannot be opened, 1 when the link cannot be made.

namespace {

using namespace lirexctl;

int runWatch(const QStringList& args)
{
    CheckSession session;
    const int refused = session.open(QStringLiteral("watch"), args);
    if (refused >= 0)
        return refused;

    ScanScheduler scheduler([&session] { session.check().run(session.base(), session.basePath()); });
    scheduler.setIntervalMinutes(session.settings().autoModeIntervalMin());
    scheduler.setReport(&session.report());

    StopSignals stopSignals;
    if (!stopSignals.isValid())
        return failure(QStringLiteral("cannot watch for SIGINT and SIGTERM"));
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [&](int) {
        const bool checking = scheduler.isChecking();
        scheduler.shutdown();
        if (checking)
            session.check().stop(); // the scheduler's checkFinished ends the loop
        else
            QCoreApplication::quit();
    });
    QObject::connect(&scheduler, &ScanScheduler::checkFinished, [&scheduler] {
        if (scheduler.isShutDown())
            QCoreApplication::quit();
    });
    scheduler.enter();
    QCoreApplication::exec();
    return Ok;
}

const CommandRegistration reg { "watch",
    "watch BASE.lmb [--port DEV] [--model N] [--log FILE] | watch --device NAME   automatic mode "
    "without a window, until SIGINT or SIGTERM",
    &runWatch };

} // namespace
