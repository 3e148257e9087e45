// The settings password of every lirexctl command that logs into the device's command level
// (clock, info, probe, settings read and write), against the device emulator whose settings
// password is 5555: --password first, then LIREX_DEVICE_PASSWORD, then the settings base's
// own, and without any of them (and no terminal to ask) a stop before the port is opened.
#include "model/ini_file.h"
#include "support/lxdevice_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// On a failed open, QVERIFY records the failure and returns only from this helper.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestCtlDevicePassword : public QObject {
    Q_OBJECT

private:
    QString m_lirexctl;

private slots:
    void initTestCase()
    {
        m_lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY2(QFile::exists(m_lirexctl), "LIREX_LIREXCTL does not name the built lirexctl");
    }

    // "{base}" is a settings base holding the password `base` ("" : none is written), "{new}" a
    // settings file that does not exist yet, "{port}" the device; `environment` is
    // LIREX_DEVICE_PASSWORD ("" : unset).
    void order_data()
    {
        // "{base}", "{new}" and "{port}" in args are replaced per row inside order().
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("errHas");
        // Both lists name {base}, so the settings base's own password takes part as a source.
        const QStringList readSys { "settings", "read", "{base}", "--port", "{port}", "--tables", "SYSPARAM" };
        const QStringList writeBox { "settings", "write", "{base}", "--port", "{port}", "--tables", "MAILBOX(1)" };
        QTest::newRow("clock: --password") << QStringList { "clock", "--port", "{port}", "--password", "5555" } << ""
                                           << "" << 0 << "";
        QTest::newRow("clock: --password before the environment")
            << QStringList { "clock", "--port", "{port}", "--password", "5555" } << "1111" << "" << 0 << "";
        QTest::newRow("clock: the environment before --base")
            << QStringList { "clock", "--port", "{port}", "--base", "{base}" } << "5555" << "1111" << 0 << "";
        QTest::newRow("clock: --base") << QStringList { "clock", "--port", "{port}", "--base", "{base}" } << ""
                                       << "5555" << 0 << "";
        QTest::newRow("info: the environment") << QStringList { "info", "--port", "{port}" } << "5555" << "" << 0 << "";
        QTest::newRow("probe: the environment") << QStringList { "probe", "--port", "{port}" } << "5555" << "" << 0
                                                << "";
        QTest::newRow("probe: --base") << QStringList { "probe", "--port", "{port}", "--base", "{base}" } << ""
                                       << "5555" << 0 << "";
        QTest::newRow("settings read: --password before the environment")
            << (QStringList { "settings", "read", "{new}", "--port", "{port}", "--tables", "SYSPARAM", "--password",
                   "5555" })
            << "1111" << "" << 0 << "";
        // The base holds a wrong 1111 and the environment the right 5555; the run succeeds only if
        // the environment is used first.
        QTest::newRow("settings read: the environment before the file's own") << readSys << "5555" << "1111" << 0
                                                                              << "";
        QTest::newRow("settings read: the file's own") << readSys << "" << "5555" << 0 << "";
        QTest::newRow("settings write: the environment before the file's own") << writeBox << "5555" << "1111" << 0
                                                                               << "";
        // A refused password is not followed by the next source: nobody is there to ask.
        QTest::newRow("clock: --password refused") << QStringList { "clock", "--port", "{port}", "--password", "1111" }
                                                   << "5555" << "" << 1 << "Ошибка 102";
        // A wrong password taken from the file is reported as "Неверный пароль" with exit 2, not
        // exit 1.
        QTest::newRow("settings read: the file's own refused") << readSys << "" << "1111" << 2 << "Неверный пароль";
        // Nothing waits for a device (the port, which does not exist, is never tried).
        QTest::newRow("clock: no password")
            << QStringList { "clock", "--port", "/nonexistent/tty" } << "" << "" << 2 << "LIREX_DEVICE_PASSWORD";
        QTest::newRow("info: no password")
            << QStringList { "info", "--port", "/nonexistent/tty" } << "" << "" << 2 << "LIREX_DEVICE_PASSWORD";
        QTest::newRow("probe: no password")
            << QStringList { "probe", "--port", "/nonexistent/tty" } << "" << "" << 2 << "LIREX_DEVICE_PASSWORD";
        // --base naming a file that does not exist stops the run with exit 2, even though
        // LIREX_DEVICE_PASSWORD is set.
        QTest::newRow("clock: --base of no settings base")
            << QStringList { "clock", "--port", "/nonexistent/tty", "--base", "{new}" } << "5555" << "" << 2 << "--base";
    }
    void order()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, environment);
        QFETCH(QString, base);
        QFETCH(int, exitCode);
        QFETCH(QString, errHas);
        QTemporaryDir state;
        // The emulator's own settings password is 5555, and it is read from its state folder at
        // start.
        writeFile(state.filePath("settings.lxc"), "[SYSPARAM]\r\nPassword[1]=5555\r\n");
        LxDeviceProcess device;
        QString error;
        QVERIFY2(device.start({ "--model", "29", "--state", state.path() }, &error), qPrintable(error));
        QTemporaryDir dir;
        const QString baseFile = dir.filePath("office.lxc");
        // The base file is created only when the row gives a password. Otherwise {base} still
        // becomes the path of office.lxc, which then does not exist.
        if (!base.isEmpty()) {
            QProcess made;
            made.start(m_lirexctl, { "base", "new", baseFile, "--model", "29" });
            QVERIFY(made.waitForFinished(60000) && made.exitCode() == 0);
            IniFile file(baseFile);
            // Writes the row's password into the new base, and updateFile must succeed for it to
            // be saved.
            file.writeString("SYSPARAM", "Password[1]", base.toLatin1());
            QVERIFY(file.updateFile());
        }
        // Every placeholder is replaced in each argument, so one word can hold any of them.
        for (QString& word : args) {
            word.replace("{base}", baseFile);
            word.replace("{new}", dir.filePath("new.lxc"));
            word.replace("{port}", QString::fromLocal8Bit(device.devicePath));
        }

        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are dropped from the inherited environment, so only the row's environment
        // value can count as a source.
        env.remove("LIREX_DEVICE_PASSWORD");
        env.remove("LIREX_PORT");
        if (!environment.isEmpty())
            env.insert("LIREX_DEVICE_PASSWORD", environment);
        process.setProcessEnvironment(env);
        process.start(m_lirexctl, args);
        QVERIFY(process.waitForFinished(120000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == exitCode, qPrintable(QString::number(process.exitCode()) + ": " + err));
        QVERIFY2(err.contains(errHas), qPrintable(err));
        // A successful run must not have printed "Неверный пароль" on the way, which rules out
        // falling through from a refused source.
        QVERIFY2(exitCode != 0 || !err.contains(QStringLiteral("Неверный пароль")), qPrintable(err));
        // For the rows with no password, the error must be one line with no "COM" in it,
        // consistent with stopping before any port is touched.
        if (errHas == QLatin1String("LIREX_DEVICE_PASSWORD"))
            QVERIFY2(!err.contains(QStringLiteral("COM")) && err.count('\n') == 1, qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestCtlDevicePassword)
#include "tst_ctl_device_password.moc"
