#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run lirexctl(
    const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
    Run run;
    if (!process.waitForFinished(120000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class tst_ctl_check : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Wrong usage and bases that cannot be opened: status 2, one line on standard error.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no base") << QStringList { "check" } << "check needs one mailbox base";
        QTest::newRow("two bases") << QStringList { "check", "a.lmb", "b.lmb" }
                                   << "check needs one mailbox base";
        QTest::newRow("watch without base") << QStringList { "watch" } << "watch needs one mailbox base";
        QTest::newRow("missing port value")
            << QStringList { "check", "a.lmb", "--port" } << "--port needs a value";
        QTest::newRow("bad model") << QStringList { "check", "a.lmb", "--model", "7" } << "";
        QTest::newRow("unknown option") << QStringList { "check", "--fast", "a.lmb" } << "";
        QTest::newRow("missing base")
            << QStringList { "check", "/nonexistent/a.lmb" } << "no such mailbox base";
        QTest::newRow("refused value") << QStringList { "check", "BAD" } << "";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString bad = m_dir.filePath("bad.lmb");
        writeAll(bad, "[25]\r\nOwnerNum=25\r\nPCSaveLocally=7\r\n");
        args.replaceInStrings(QStringLiteral("BAD"), bad);
        const Run run = lirexctl(args);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(run.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ctl_check)
#include "tst_ctl_check.moc"
