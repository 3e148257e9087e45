/*
 * Tests two startup choices. ChooseStartupBase picks the base file from the command-line
 * arguments, falling back on the remembered auto-mode base. ChooseSerialPort picks a serial device
 * from LIREX_PORT, a stored device path or a COM number, in that order of precedence.
 */
#include "core/port_choice.h"
#include "core/startup_base.h"

#include <QtTest>

class tst_core_startup_choice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void startupBase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("autoModeBase");
        QTest::addColumn<QString>("expected");

        QTest::newRow("argument wins") << QStringList { "/bases/a.lmb" } << "/bases/auto.lmb"
                                       << "/bases/a.lmb";
        // Only the first argument counts; a relative one is resolved against the working folder
        // and cleaned, so "sub/../b.lmb" becomes "/work/dir/b.lmb".
        QTest::newRow("relative argument") << QStringList { "sub/../b.lmb", "ignored" } << "/bases/auto.lmb"
                                           << "/work/dir/b.lmb";
        QTest::newRow("remembered base") << QStringList {} << "/bases/auto.lmb"
                                         << "/bases/auto.lmb";
        // An empty first argument falls back on the remembered base, as if none were given.
        QTest::newRow("empty argument counts as none") << QStringList { "" } << "/bases/auto.lmb"
                                                       << "/bases/auto.lmb";
        QTest::newRow("nothing") << QStringList {} << ""
                                 << "";
    }

    void startupBase()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, autoModeBase);
        QFETCH(QString, expected);
        QCOMPARE(ChooseStartupBase(arguments, autoModeBase, "/work/dir"), expected);
    }

    void serialPort_data()
    {
        QTest::addColumn<QByteArray>("environment");
        QTest::addColumn<int>("comPort");
        QTest::addColumn<QString>("portDevice");
        QTest::addColumn<QString>("expected");

        QTest::newRow("COM1") << QByteArray() << 1 << ""
                              << "/dev/ttyS0";
        // COM number n maps to /dev/ttyS(n-1), so COM20 becomes /dev/ttyS19.
        QTest::newRow("COM20") << QByteArray() << 20 << ""
                               << "/dev/ttyS19";
        // COM port 0 maps to no device at all.
        QTest::newRow("no such port") << QByteArray() << 0 << ""
                                      << "";
        QTest::newRow("stored device wins") << QByteArray() << 3 << "/dev/ttyUSB0"
                                            << "/dev/ttyUSB0";
        // LIREX_PORT overrides both the stored device and the COM number.
        QTest::newRow("environment wins") << QByteArray("/tmp/pty7") << 3 << "/dev/ttyUSB0"
                                          << "/tmp/pty7";
    }

    void serialPort()
    {
        QFETCH(QByteArray, environment);
        QFETCH(int, comPort);
        QFETCH(QString, portDevice);
        QFETCH(QString, expected);
        // An empty environment value in the row means the variable is unset, so a value from the
        // caller's environment cannot leak in.
        if (environment.isEmpty())
            qunsetenv("LIREX_PORT");
        else
            qputenv("LIREX_PORT", environment);
        QCOMPARE(ChooseSerialPort(comPort, portDevice), expected);
        // Unset again so the next row and later tests start without it.
        qunsetenv("LIREX_PORT");
    }
};

QTEST_GUILESS_MAIN(tst_core_startup_choice)
#include "tst_core_startup_choice.moc"
