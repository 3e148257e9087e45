/*
 * Tests the command-line parser and its help text in the test process, then runs the built
 * programs named by LIREX_LIREX and LIREX_LIREXCTL with every display variable removed. Those runs
 * check that help, version and a wrong option are answered on the right stream with the right exit
 * status. parsing_data supplies table rows to parsing, which puts the program name "lirex" in
 * front of each row's words before calling parseCommandLine. start is the shared helper that runs
 * a program to its end and collects its status and both output streams.
 */
#include "app/command_line.h"

#include <QProcess>
#include <QtTest>

namespace {

// The outcome of one run: status stays -1 when the program did not finish in time, and becomes -2
// when it ended by a crash rather than by exiting.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// Waits up to 60 seconds. On a timeout the process is killed and waited for again, so the QProcess
// is not destroyed while its program runs; the returned Run then keeps status -1 and empty texts.
Run start(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash maps to -2, so a test expecting status 0 or 2 cannot pass on a crashed program.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// No display of any kind: what is answered here must not need one.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // QT_QPA_PLATFORM is removed as well, so a platform chosen in the caller's environment cannot
    // supply a display either.
    env.remove("QT_QPA_PLATFORM");
    return env;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void parsing_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("service");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        using A = CommandLine::Action;
        const QStringList none;
        // Each row gives the words after the program name, the expected action as an int, whether
        // service mode is on, the collected positional arguments and the error text.
        QTest::newRow("nothing") << QStringList {} << int(A::Run) << false << none << QString();
        QTest::newRow("base") << QStringList { "a.lmb" } << int(A::Run) << false << QStringList { "a.lmb" }
                              << QString();
        QTest::newRow("service before the base") << QStringList { "--service", "a.lmb" } << int(A::Run)
                                                 << true << QStringList { "a.lmb" } << QString();
        QTest::newRow("service after the base") << QStringList { "a.lmb", "--service" } << int(A::Run) << true
                                                << QStringList { "a.lmb" } << QString();
        // "--" ends the options, so the next word is taken as a base even though it starts with
        // dashes.
        QTest::newRow("a base that looks like an option")
            << QStringList { "--", "--odd.lmb" } << int(A::Run) << false << QStringList { "--odd.lmb" }
            << QString();
        QTest::newRow("-h") << QStringList { "-h" } << int(A::ShowHelp) << false << none << QString();
        // Help wins over running, but the base given with it is still collected.
        QTest::newRow("--help with a base") << QStringList { "a.lmb", "--help" } << int(A::ShowHelp) << false
                                            << QStringList { "a.lmb" } << QString();
        QTest::newRow("-v") << QStringList { "-v" } << int(A::ShowVersion) << false << none << QString();
        QTest::newRow("--version") << QStringList { "--version" } << int(A::ShowVersion) << false << none
                                   << QString();
        // The error text is in Russian and names the offending word exactly as it was given.
        QTest::newRow("unknown long option") << QStringList { "--bogus" } << int(A::Error) << false << none
                                             << QString("неизвестный параметр: --bogus");
        QTest::newRow("unknown short option")
            << QStringList { "-x" } << int(A::Error) << false << none << QString("неизвестный параметр: -x");
    }
    void parsing()
    {
        QFETCH(QStringList, words);
        QFETCH(int, action);
        QFETCH(bool, service);
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // The list starts with the program name, as a real argument list does; with no further
        // words the action is Run.
        const CommandLine line = parseCommandLine(QStringList { "lirex" } + words);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.serviceMode, service);
        // On Error the collected arguments are not checked, so error rows constrain only the
        // action, the service flag and the text.
        if (line.action != CommandLine::Action::Error)
            QCOMPARE(line.arguments, arguments);
        QCOMPARE(line.errorText, error);
    }

    void helpNamesEveryOption()
    {
        const QStringList lines = commandLineHelp().split('\n');
        // Returns the first line whose trimmed text starts with the option, or an empty string
        // when no line does, so isEmpty means the option is not listed.
        const auto lineWith = [&lines](const QString& option) {
            for (const QString& line : lines) {
                if (line.trimmed().startsWith(option))
                    return line;
            }
            return QString();
        };
        QVERIFY(lineWith("--service").contains("Режим обслуживания: меню базы настроек и устройства"));
        QVERIFY(!lineWith("-h, --help").isEmpty());
        QVERIFY(!lineWith("-v, --version").isEmpty());
        QVERIFY(commandLineHelp().startsWith("Использование: lirex [параметры] [база.lmb]\n"));
    }

    // Help, version and a wrong option are answered without a display; the version is the
    // project's, the same for both programs.
    void answeredWithoutDisplay()
    {
        const QString lirex = qEnvironmentVariable("LIREX_LIREX");
        const QString lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        QVERIFY(QFileInfo(lirex).isExecutable());
        // The version is two or three dot-separated numbers, for example "1.4" or "1.4.2".
        QVERIFY(QRegularExpression("^\\d+\\.\\d+(\\.\\d+)?$").match(programVersion()).hasMatch());

        Run run = start(lirex, { "--help" }, withoutDisplay());
        QCOMPARE(run.status, 0);
        // Help goes to standard output exactly as commandLineHelp returns it.
        QCOMPARE(run.out, commandLineHelp());

        run = start(lirex, { "--version" }, withoutDisplay());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "lirex " + programVersion() + "\n");

        run = start(lirexctl, { "--version" }, withoutDisplay());
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "lirexctl " + programVersion() + "\n");

        // A wrong option ends with status 2, a message on standard error prefixed with the program
        // name and nothing on standard output; the base after the option does not change that.
        run = start(lirex, { "--bogus", "a.lmb" }, withoutDisplay());
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("lirex: неизвестный параметр: --bogus\n"), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
    }

    // Options of the window system are left to it; what follows them is still read.
    void windowSystemOptionsPassThrough()
    {
        QProcessEnvironment env = withoutDisplay();
        // "-platform offscreen" is taken as a pair by the window system, and the "--version" after
        // it is still read by the program.
        Run run = start(qEnvironmentVariable("LIREX_LIREX"), { "-platform", "offscreen", "--version" }, env);
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, "lirex " + programVersion() + "\n");
        run = start(qEnvironmentVariable("LIREX_LIREX"), { "-platform", "offscreen", "--bogus" }, env);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains("неизвестный параметр: --bogus"), qPrintable(run.err));
    }
};

// The test itself needs no GUI application object.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_app_command_line.moc"
