#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of the command-line companion that the build made (LIREX_LIREXCTL).
struct LirexctlRun {
    int status = -1;
    QString out; // standard output, UTF-8
    QString err; // standard error, UTF-8
};

inline LirexctlRun lirexctl(const QStringList& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
    LirexctlRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
