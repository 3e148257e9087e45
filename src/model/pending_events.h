#pragma once

#include <functional>

// Long loads and saves of a base give the user interface a chance to handle its pending
// events between records, so the windows stay responsive. The core never pumps the event
// loop itself: the windows install a hook (typically one that calls
// QCoreApplication::processEvents) and the core calls process() between records. Without a
// hook process() does nothing, so tests and headless tools run undisturbed.
//
// process() calls the hook at most once per interval (20 ms by default): a base of thousands
// of records then costs a handful of event-loop passes instead of thousands.
namespace PendingEvents {

using Hook = std::function<void()>;

// Installs `hook` (an empty one removes it) and returns the previous one. The next process()
// calls the new hook at once.
Hook setHook(Hook hook);

// The shortest time between two calls of the hook; 0 calls it on every process().
void setInterval(int milliseconds);

void process();

} // namespace PendingEvents
