/*
 * Throttles calls of an installed event hook.
 */
#include "model/pending_events.h"

#include <QElapsedTimer>

namespace PendingEvents {

namespace {
    Hook g_hook;
    QElapsedTimer g_sinceLastCall;
    int g_interval = 20;
} // namespace

Hook setHook(Hook hook)
{
    Hook previous = std::move(g_hook);
    g_hook = std::move(hook);
    // An invalid timer lets the next process() call the new hook at once.
    g_sinceLastCall.invalidate();
    return previous;
}

void setInterval(int milliseconds)
{
    g_interval = milliseconds < 0 ? 0 : milliseconds;
}

void process()
{
    if (!g_hook)
        return;
    // The timer restarts only when the hook runs; calls inside the interval are dropped.
    if (g_interval > 0 && g_sinceLastCall.isValid() && g_sinceLastCall.elapsed() < g_interval)
        return;
    g_sinceLastCall.start();
    const Hook hook = g_hook; // the hook may replace itself
    hook();
}

} // namespace PendingEvents
