#include "ctl/commands.h"
#include "ctl/device_claim_console.h"
#include "ctl/device_line.h"
#include "link/device_claim.h"
#include "ctl/stop_signals.h"
#include "link/device_link.h"
#include "link/diagnostics_log_model.h"
#include "link/diagnostics_session.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <cstdio>

// diag: streams the device's diagnostics log in the saved log's line format until SIGINT or
// SIGTERM, then leaves the device's menu cleanly.

namespace {

// "1,3" as the 0-based lines 0 and 2; false for anything else than numbers from 1.
bool parseLines(const QString& text, QList<int>& lines)
{
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int line = part.trimmed().toInt(&ok);
        if (!ok || line < 1)
            return false;
        lines.append(line - 1);
    }
    return !lines.isEmpty();
}

int runDiag(const QStringList& args)
{
    lirexctl::DeviceOptions options;
    QString error;
    if (!lirexctl::parseDeviceOptions(args, { QStringLiteral("--ports") }, { QStringLiteral("--system") }, options, error))
        return lirexctl::usageError(QStringLiteral("diag: %1").arg(error));
    if (!options.rest.isEmpty())
        return lirexctl::usageError(QStringLiteral("diag takes no file names"));
    DeviceLink link;
    lirexctl::ConsoleLinkUi ui;
    lirexctl::prepareLink(link, ui, options);

    // The filter of the log window: the lines asked for (all of the model's when none are),
    // system records with --system.
    DiagnosticsLogModel filter;
    filter.setLineCount(currentModel().PortCount());
    if (options.values.contains(QStringLiteral("--ports"))) {
        QList<int> lines;
        if (!parseLines(options.values.value(QStringLiteral("--ports")), lines))
            return lirexctl::usageError(QStringLiteral("diag: --ports takes line numbers from 1, as 1,3"));
        for (int line = 0; line < currentModel().PortCount(); ++line)
            filter.setLineShown(line, lines.contains(line));
    }
    filter.setSystemShown(options.flags.contains(QStringLiteral("--system")));

    // The device stays this command's own while it works: no check comes in between.
    DeviceClaim claim(link.PortPath());
    if (const int held = lirexctl::claimDevice(claim); held != lirexctl::Ok)
        return held;

    DiagnosticsSession session(link);
    session.records = [&](const QList<LogRecord>& records) {
        for (const LogRecord& record : records) {
            if (!filter.isShown(record))
                continue;
            const QByteArray line = record.saveLine();
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
        }
        std::fflush(stdout);
    };
    lirexctl::StopSignals stopSignals;
    QObject::connect(&stopSignals, &lirexctl::StopSignals::stopRequested, [&](int) { session.pause(); });
    const DiagnosticsSession::Result r = session.Run();
    link.ClosePort();
    switch (r) {
    case DiagnosticsSession::Paused:
    case DiagnosticsSession::Closed:
        return lirexctl::Ok;
    case DiagnosticsSession::PortNotOpened:
        // A port that cannot be opened is the caller's to fix, as a wrong option is.
        lirexctl::linkFailure(Link::kNotConnected, Cp1251::fromUnicode(link.PortPath()), link.portProblem());
        return lirexctl::Usage;
    case DiagnosticsSession::NoAnswer:
        break;
    }
    return lirexctl::failure(Cp1251::toUnicode(CP("Ошибка связи с устройством. Проверьте подключение.")));
}

const lirexctl::CommandRegistration reg { "diag",
    "diag [--ports 1,3] [--system] [--port DEV] [--model N]   (until Ctrl+C; lines as the saved log)", &runDiag };

} // namespace
