#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QString>
#include <QStringList>

// The device emulator of the benchmarks: started with `args`, it names its device path and its
// control socket on its first two lines of output; stopped when this goes.
class Emulator {
public:
    // The emulator to run: $LIREX_LXDEVICE, else the one built beside the benchmarks.
    static QString program()
    {
        const QString named = qEnvironmentVariable("LIREX_LXDEVICE");
        return named.isEmpty() ? QStringLiteral(LIREX_LXDEVICE_PATH) : named;
    }
    // "--state DIR --baud 38400": a device whose line runs at the real rate.
    static QStringList pacedArgs(const QString& stateDir)
    {
        return { QStringLiteral("--state"), stateDir, QStringLiteral("--baud"), QStringLiteral("38400") };
    }

    bool start(const QStringList& args)
    {
        process.setReadChannel(QProcess::StandardOutput);
        process.start(program(), args);
        if (!process.waitForStarted(20000))
            return false;
        devicePath = readLine();
        controlPath = readLine();
        return !devicePath.isEmpty() && !controlPath.isEmpty();
    }
    ~Emulator()
    {
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    // One control command; its answer line, empty when none came.
    QByteArray control(const QByteArray& command)
    {
        QLocalSocket socket;
        socket.connectToServer(controlPath);
        if (!socket.waitForConnected(10000))
            return {};
        socket.write(command + '\n');
        socket.flush();
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(20000))
                return {};
        }
        return socket.readLine().trimmed();
    }

    QProcess process;
    QString devicePath;
    QString controlPath;

private:
    QString readLine()
    {
        QElapsedTimer clock;
        clock.start();
        while (!process.canReadLine() && clock.elapsed() < 60000)
            process.waitForReadyRead(1000);
        return QString::fromLocal8Bit(process.readLine().trimmed());
    }
};
