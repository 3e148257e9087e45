/*
 * Checks the messages given when a serial port cannot be opened, once for a pseudo-terminal held
 * by another lirexctl and once for one whose permissions were removed. The in-process DeviceLink
 * is driven with a RecordingLinkUi that records error boxes, and lirexctl also runs as a child
 * process. Every child gets an environment whose home and XDG directories point into a temporary
 * directory prepared once in initTestCase. Each path compares the reported text with busyText or
 * noAccessText built from the device path.
 */
#include "link/device_link.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/pty_peer.h"
#include "support/recording_link_ui.h"

#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

// A serial port that exists but is not the user's to open: every place that reports the
// failure names the device and says what to do.

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

// A run still going after 60 s is killed and reaped, returning status -1 with empty output, so no
// stray process keeps the port.
Run run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    Run result;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QString busyText(const QString& device)
{
    return QStringLiteral("Порт %1 занят другой программой.").arg(device);
}

QString noAccessText(const QString& device)
{
    return QStringLiteral(
        "Нет доступа к порту %1. Добавьте пользователя в группу dialout и войдите в систему заново.")
        .arg(device);
}

// The program holding the port ends with the test, whatever its outcome.
struct EndProcess {
    // Kill comes before the wait so a holder still waiting for a file ends at once; the QProcess
    // is deleted only after its child is gone.
    void operator()(QProcess* process) const
    {
        process->kill();
        process->waitForFinished();
        delete process;
    }
};
using Holder = std::unique_ptr<QProcess, EndProcess>;

} // namespace

class PortAccessTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;

    // Another program holds the port: a lirexctl that waits for a file on it. It has the port
    // open once it asks the sender for the file with "C".
    Holder holdPort(PtyPeer& peer)
    {
        // Returns null when the process fails to start, exits early, or sends no "C" within 30 s;
        // the deleter still ends any process that did start.
        Holder holder(new QProcess);
        holder->setProcessEnvironment(m_env);
        QDir().mkpath(m_dir.filePath("received"));
        holder->start(qEnvironmentVariable("LIREX_LIREXCTL"),
            { "ymodem-receive", "--port", peer.slavePath(), m_dir.filePath("received") });
        if (!holder->waitForStarted())
            return nullptr;
        QDeadlineTimer deadline(30000);
        // The peer's received bytes are polled every 20 ms; the loop also stops as soon as the
        // holder exits.
        while (!peer.all().contains('C') && !deadline.hasExpired() && holder->state() == QProcess::Running)
            QTest::qWait(20);
        if (!peer.all().contains('C'))
            return nullptr;
        return holder;
    }

private slots:
    // Runs once before the slots, so every child shares the same private home and settings.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("HOME", m_dir.filePath("home"));
        m_env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        m_env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        m_env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        // LIREX_PORT is removed so a port set in the caller's environment cannot change which
        // device lirexctl opens.
        m_env.remove("LIREX_PORT");
        // The Lirex.ini under the private config directory gets ConfigID 29 before any child reads
        // it.
        QSettings settings(m_dir.filePath("config/Brask/Lirex.ini"), QSettings::IniFormat);
        settings.setValue("ConfigID", 29);
        settings.sync();
    }

    // The window's box (each opener keeps its own message), lirexctl's error line and the
    // check's report line.
    void busyPort()
    {
        PtyPeer peer;
        QVERIFY(peer.isValid());
        const QString device = peer.slavePath();
        const Holder holder = holdPort(peer);
        QVERIFY2(holder, "the other program did not open the port");

        // Model 29, the same number written as ConfigID in initTestCase, is selected before any
        // DeviceLink opens.
        SelectModel(29);
        struct Case {
            DeviceLink::Opener opener;
            const char* message;
        };
        // Connect and Firmware share one heading and Mailbox has its own; in each case the busy
        // reason follows on a second line.
        const Case cases[] = {
            { DeviceLink::Opener::Connect, "Не удалось открыть COM порт." },
            { DeviceLink::Opener::Firmware, "Не удалось открыть COM порт." },
            { DeviceLink::Opener::Mailbox, "Не удалось подключиться к устройству" },
        };
        // A fresh link and UI per opener, so each records exactly one error of its own.
        for (const Case& c : cases) {
            DeviceLink link;
            RecordingLinkUi ui;
            link.setUi(&ui);
            link.setPortSettings(1, device);
            QCOMPARE(link.OpenPort(c.opener), DeviceLink::OpenResult::NotOpened);
            QCOMPARE(ui.errors.size(), 1);
            QCOMPARE(
                Cp1251::toUnicode(ui.errors.first()), QString::fromUtf8(c.message) + '\n' + busyText(device));
        }
        {
            // Quiet (automatic mode): no box, the reason stays for the report.
            DeviceLink link;
            RecordingLinkUi ui;
            link.setUi(&ui);
            link.setQuiet(true);
            link.setPortSettings(1, device);
            QCOMPARE(link.OpenPort(DeviceLink::Opener::Mailbox), DeviceLink::OpenResult::NotOpened);
            QVERIFY(ui.errors.isEmpty());
            QCOMPARE(Cp1251::toUnicode(link.portProblem()), busyText(device));
            // A device that does not exist is no access problem.
            QVERIFY(!link.OpenPortAt(m_dir.filePath("no-such-tty")));
            QVERIFY(link.portProblem().isEmpty());
        }

        const QString lirexctl = qEnvironmentVariable("LIREX_LIREXCTL");
        // The probe exits with status 1 and puts the busy reason at the end of its error 106 line
        // on standard error.
        Run result = run(lirexctl, { "probe", "--port", device, "--password", "1" }, m_env);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith("lirexctl: Ошибка 106: "), qPrintable(result.err));
        QVERIFY2(result.err.trimmed().endsWith(busyText(device)), qPrintable(result.err));

        const QString base = m_dir.filePath("busy.lmb");
        QFile file(base);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Mailbox 101 with local saving only, enough for the check to reach the port and report
        // why it could not open it.
        file.write("[101]\r\nisVisible=1\r\nOwnerNum=101\r\nPwd=1111\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
                   "PCDeleteAfterDownload=0\r\nPCDownloadPath=\r\nPCFwdEmail=\r\n");
        file.close();
        result = run(lirexctl, { "check", base, "--port", device }, m_env);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.out.contains(
                     QStringLiteral("Подключение к ящику 101... Ошибка 106: ") + busyText(device) + '\n'),
            qPrintable(result.out));
    }

    // A device file without permission for the user. Root may open any file, so as root the
    // command runs as "nobody".
    void noAccess()
    {
        PtyPeer peer;
        QVERIFY(peer.isValid());
        const QString device = peer.slavePath();
        // Mode 0 removes every permission bit from the pseudo-terminal, so only root could still
        // open it.
        QVERIFY(::chmod(QFile::encodeName(device).constData(), 0) == 0);

        QString program = qEnvironmentVariable("LIREX_LIREXCTL");
        QStringList prefix;
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable("setpriv");
            if (setpriv.isEmpty())
                QSKIP("running as root without setpriv: a refused permission cannot be shown");
            // setpriv switches the real and effective user and group to 65534 and clears
            // supplementary groups before running lirexctl; the --version run shows whether that
            // user may run it at all.
            prefix = { "--reuid=65534", "--regid=65534", "--clear-groups", "--", program };
            program = setpriv;
            if (run(program, prefix + QStringList { "--version" }, m_env).status != 0)
                QSKIP("running as root, and nobody may not run lirexctl here: a refused permission cannot be "
                      "shown");
        } else {
            // The in-process DeviceLink check runs only when not root, since this test process
            // keeps its own identity and root could open the device.
            SelectModel(29);
            DeviceLink link;
            RecordingLinkUi ui;
            link.setUi(&ui);
            link.setPortSettings(1, device);
            QCOMPARE(link.OpenPort(DeviceLink::Opener::Connect), DeviceLink::OpenResult::NotOpened);
            QCOMPARE(Cp1251::toUnicode(ui.errors.value(0)),
                QStringLiteral("Не удалось открыть COM порт.\n") + noAccessText(device));
        }
        // The same probe runs in both branches; the prefix is empty when not root.
        const Run result
            = run(program, prefix + QStringList { "probe", "--port", device, "--password", "1" }, m_env);
        QCOMPARE(result.status, 1);
        QVERIFY2(result.err.startsWith("lirexctl: Ошибка 106: "), qPrintable(result.err));
        QVERIFY2(result.err.trimmed().endsWith(noAccessText(device)), qPrintable(result.err));
    }
};

QTEST_GUILESS_MAIN(PortAccessTest)
#include "tst_ctl_port_access.moc"
