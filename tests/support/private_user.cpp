/*
 * Prepares the shared ground for command-line tests. It builds a private environment with stored
 * settings, starts the emulator with one mailbox written into its state folder, and waits by
 * reading a child's output until a text appears.
 */
#include "support/private_user.h"

#include "support/lxdevice_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>

QProcessEnvironment privateEnvironment(const QString& root, quint16 smtpPort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    QDir().mkpath(root + "/home");
    QDir().mkpath(root + "/run");
    // The folder is made owner-only, as the XDG base directory rules require of a runtime folder.
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Dropped so that a value in the test's own environment never reaches the child.
    env.remove("LIREX_PORT");
    QSettings settings(root + "/config/Brask/Lirex.ini", QSettings::IniFormat);
    settings.setValue("ConfigID", 29);
    settings.setValue("SMTPHost", "127.0.0.1");
    settings.setValue("SMTPPort", smtpPort);
    settings.setValue("SMTPUserID", "lirex-pc");
    settings.setValue("SMTPFromAddress", "box@example.com");
    settings.setValue("AutoModeIntervalMin", 5);
    // Written to disk now, before any child process reads the file.
    settings.sync();
    return env;
}

bool startDevice(LxDeviceProcess& device, const QString& root, const QStringList& extra)
{
    const QString state = root + "/state";
    QDir().mkpath(state);
    QFile file(state + "/settings.lxc");
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("[MAILBOX(0)]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=63\r\n");
    file.close();
    QString error;
    if (!device.start(QStringList { "--state", state } + extra, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

bool waitForOutput(QProcess& process, QByteArray& out, const QString& text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Checked before each read, so a text already in `out` from an earlier call returns at once;
    // `out` keeps growing across calls.
    while (!out.contains(text.toUtf8())) {
        if (deadline.hasExpired() || process.state() != QProcess::Running)
            return false;
        process.waitForReadyRead(100);
        out += process.readAllStandardOutput();
    }
    return true;
}
