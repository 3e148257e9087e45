#pragma once

#include <QString>

struct CheckHealth;
class LX_MAILACCESS_BASE;
class Report;

// One check of automatic mode, run by the main window's scan timer and its "Проверить ящики"
// button: the header line, the pass of every mailbox of the base in base order, then the
// Unsent pass, every step writing its lines into `report`. Its waits serve window events; it
// returns when the check is over.
class AutoCheckRunner {
public:
    virtual ~AutoCheckRunner() = default;
    virtual void RunCheck(LX_MAILACCESS_BASE& base, const QString& basePath, Report& report) = 0;
    // Asks a running check to end at its next wait.
    virtual void stop() = 0;
    // The health of the checks after the last one (null when nobody keeps it).
    virtual const CheckHealth* health() const { return nullptr; }
};
