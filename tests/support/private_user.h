#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class LxDeviceProcess;
class QProcess;

// What the tests of the command-line companion share: a user of their own, the emulator with
// one mailbox in use, and the wait for a running program's output.

// An environment whose home, settings, data, cache and runtime folders lie under `root`
// (the runtime folder made, private), without LIREX_PORT; the stored settings name the serial
// model, the SMTP server on loopback port `smtpPort` and a five-minute check interval.
QProcessEnvironment privateEnvironment(const QString& root, quint16 smtpPort);

// Starts the emulator with its state in `root`/state and mailbox 25 (password 63) in use;
// `extra` are further options of the emulator. False (with a warning) when it does not start.
bool startDevice(LxDeviceProcess& device, const QString& root, const QStringList& extra = {});

// Reads the standard output of `process` into `out` until `text` (UTF-8) has appeared; false
// when the process ends or the time runs out first.
bool waitForOutput(QProcess& process, QByteArray& out, const QString& text, int timeoutMs = 120000);
