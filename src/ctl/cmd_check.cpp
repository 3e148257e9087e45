#include "ctl/check_session.h"
#include "ctl/commands.h"
#include "ctl/stop_signals.h"
#include "mail/auto_check.h"

// One automatic check without a window: every mailbox of the base, then the Unsent folder,
// quiet, with the stored settings. The report lines go to standard output as they are
// finished. Exit status 0 when every step succeeded, 1 when any failed (a refused mark as read
// or deletion, a device that another check kept in use for a minute, or a check stopped by
// SIGINT/SIGTERM, which end it at its next wait), 2 for a wrong usage or a base that cannot be
// opened.

namespace {

using namespace lirexctl;

int runCheck(const QStringList& args)
{
    CheckSession session;
    const int refused = session.open(QStringLiteral("check"), args);
    if (refused >= 0)
        return refused;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [&session](int) { session.check().stop(); });
    const CheckResult result = session.check().run(session.base(), session.basePath());
    return result.ok() ? Ok : Failed;
}

const CommandRegistration reg { "check",
    "check BASE.lmb [--port DEV] [--model N] [--log FILE] | check --device NAME   check every mailbox "
    "once, as automatic mode does",
    &runCheck };

} // namespace
