/*
 * Runs the built lirexctl, found through LIREX_LIREXCTL, as a child process for base new, base
 * show and import, and checks its exit status, standard output and standard error. Bases made by
 * base new are edited in place with patch(), which rewrites one key in the cp1251 text. show and
 * import can then be checked against values a fresh base would not hold. errors() builds good,
 * bad, unknown and taken fixtures on its first row and reuses them. Each failure must then be a
 * single stderr line with status 2 that changes neither good.lxc nor the existing message file and
 * creates no output.
 */
#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QString out; // standard output, UTF-8
    QString err; // standard error, UTF-8
};

Run lirexctl(const QStringList& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("LIREX_LIREXCTL"), args);
    Run run;
    // A process that fails to start or runs past 60 s keeps status -1 and empty text, which fails
    // every check for 0 or 2.
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A missing file reads as "<missing>", so a comparison fails visibly instead of matching an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Replaces the value of `key` in `section` of a cp1251 settings file.
void patch(const QString& path, const QByteArray& section, const QByteArray& key, const QByteArray& value)
{
    QByteArray text = readAll(path);
    // The header must be a whole line ending in CRLF.
    const qsizetype start = text.indexOf("[" + section + "]\r\n");
    QVERIFY(start >= 0);
    // The first key= line at or after the header is taken. When none is found, indexOf gives -1,
    // so line is -1 + 2 = 1 and the check below fails.
    const qsizetype line = text.indexOf("\r\n" + key + "=", start) + 2;
    QVERIFY(line > 1);
    const qsizetype end = text.indexOf("\r\n", line);
    // The span from the key up to the next CRLF is replaced. For example, patch(file,
    // "MAILBOX(7)", "OwnerNum", "215") turns that line into OwnerNum=215 whatever it held before.
    text.replace(line, end - line, key + "=" + value);
    writeAll(path, text);
}

} // namespace

class tst_ctl_base_import : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A failure: status 2, one line on standard error that contains `part`, nothing on
    // standard output.
    static void expectFailure(const Run& run, const QString& part)
    {
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    }

private Q_SLOTS:
    // Fails the whole class at once when the tool is missing, instead of failing on every row.
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("LIREX_LIREXCTL")).isExecutable()); }

    void newAndShow_data()
    {
        // Columns: the --model value (empty means none is passed), the caption show prints for it,
        // and the number of menus in the MENUS section.
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("menus");
        QTest::newRow("29") << "29"
                            << "LX3103/3106" << 100;
        QTest::newRow("28") << "28"
                            << "LX3103USB/3106USB" << 100;
        QTest::newRow("58") << "58"
                            << "LY553USB/556USB" << 40;
        QTest::newRow("default") << ""
                                 << "LX3103/3106" << 100;
    }
    void newAndShow()
    {
        QFETCH(QString, model);
        QFETCH(QString, caption);
        QFETCH(int, menus);
        // For example, model "58" gives new58.lxc, and base new must also create new58.messages
        // beside it.
        const QString file = path(QStringLiteral("new%1.lxc").arg(model));
        QStringList args { "base", "new", file };
        if (!model.isEmpty())
            args << "--model" << model;
        Run run = lirexctl(args);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(QFileInfo(path(QStringLiteral("new%1.messages").arg(model))).isDir());

        // With no --model, base new is expected to produce model 29.
        const QString code = model.isEmpty() ? QStringLiteral("29") : model;
        run = lirexctl({ "base", "show", file });
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("model: %1 %2\n").arg(code, caption));

        // A section in display form, UTF-8 on the terminal; the section name in any case.
        run = lirexctl({ "base", "show", file, "mailbox(3)" });
        QCOMPARE(run.status, 0);
        QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        // The model line, the section header, then 16 mailbox keys; SkipEmptyParts drops the empty
        // piece after the final newline.
        QCOMPARE(lines.size(), 1 + 1 + 16);
        QCOMPARE(lines.at(1), QStringLiteral("[MAILBOX(3)] ящик 3: свободен"));
        QCOMPARE(lines.at(2), QStringLiteral("OwnerNum = -"));
        QCOMPARE(lines.last(), QStringLiteral("CallFwdNum = -"));

        run = lirexctl({ "base", "show", file, "TIMETABLE(0)" });
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("\nDayEnd[7] = 23:59\n")));
        QVERIFY(run.out.contains(QStringLiteral("\nHolidayStart[0] = 01.01\n")));

        run = lirexctl({ "base", "show", file, "MENUS" });
        QCOMPARE(run.status, 0);
        lines = run.out.split('\n', Qt::SkipEmptyParts);
        // The model line and header plus one line per menu: 100 for models 29 and 28, 40 for 58.
        QCOMPARE(lines.size(), 2 + menus);
        QCOMPARE(lines.at(1), QStringLiteral("[MENUS] голосовые меню"));
        QCOMPARE(lines.at(2), QStringLiteral("MENU(0) = меню 0"));

        run = lirexctl({ "base", "show", file, "DEVICEINFO" });
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("\nConfigID = %1\n").arg(code)));
        QVERIFY(run.out.contains(QStringLiteral("\nSoftVer = ?.??.??\n")));
    }

    // What a base holds is shown as stored, not as a new base would have it.
    void showReadsTheFile()
    {
        const QString file = path("edited.lxc");
        QCOMPARE(lirexctl({ "base", "new", file }).status, 0);
        patch(file, "MAILBOX(7)", "OwnerNum", "215");
        // Values are written as the file stores them: strings in single quotes, with text
        // converted to cp1251 bytes so show must convert it back to UTF-8.
        patch(file, "DEVICEINFO", "SoftVer", "'1.02.03'");
        patch(file, "MENU(5)", "Desc", "'" + Cp1251::fromUtf8("Главное меню") + "'");
        Run run = lirexctl({ "base", "show", file, "MAILBOXES" });
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.contains(QStringLiteral("\nMAILBOX(7) = ящик 7: 215\n")));
        run = lirexctl({ "base", "show", file, "DEVICEINFO" });
        QVERIFY(run.out.contains(QStringLiteral("\nSoftVer = 1.02.03\n")));
        run = lirexctl({ "base", "show", file, "MENU(5)" });
        QVERIFY(run.out.contains(QStringLiteral("[MENU(5)] меню 5 : Главное меню\n")));
    }

    void importMailboxes()
    {
        const QString file = path("office.lxc");
        QCOMPARE(lirexctl({ "base", "new", file }).status, 0);
        patch(file, "MAILBOX(1)", "OwnerNum", "25");
        patch(file, "MAILBOX(1)", "Pwd", "4321");
        patch(file, "MAILBOX(30)", "OwnerNum", "301");
        const QString out = path("office.lmb");
        // Only mailboxes 1 and 30 were given owners. Each becomes a section named by its owner
        // number; mailbox 30 keeps the password base new wrote, which shows as 63.
        Run run = lirexctl({ "import", file, out });
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(readAll(out),
            QByteArray(
                "[25]\r\nisVisible=1\r\nOwnerNum=25\r\nPwd=4321\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
                "PCDeleteAfterDownload=1\r\nPCDownloadPath=''\r\nPCFwdEmail=''\r\n\r\n"
                "[301]\r\nisVisible=1\r\nOwnerNum=301\r\nPwd=63\r\nPCSaveLocally=1\r\nPCFwdToEmail=0\r\n"
                "PCDeleteAfterDownload=1\r\nPCDownloadPath=''\r\nPCFwdEmail=''\r\n\r\n"));

        // The LY model looks at its 20 mailboxes only.
        const QString small = path("small.lmb");
        // Mailbox 1 (owner 25) is kept, while mailbox 30 (owner 301) falls outside the 20.
        QCOMPARE(lirexctl({ "import", file, small, "--model", "58" }).status, 0);
        QVERIFY(readAll(small).startsWith("[25]\r\n"));
        QVERIFY(!readAll(small).contains("[301]"));
    }

    void importOfAnLyBaseUsesItsModel()
    {
        const QString file = path("ly.lyc");
        QCOMPARE(lirexctl({ "base", "new", file, "--model", "58" }).status, 0);
        patch(file, "MAILBOX(19)", "OwnerNum", "19");
        const QString out = path("ly.lmb");
        // No --model is given, so the import must accept an LY base on its own and still list the
        // patched mailbox.
        const Run run = lirexctl({ "import", file, out });
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QVERIFY(readAll(out).startsWith("[19]\r\n"));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("untouched"); // a path that must not appear
        // Only paths are built here; the files behind them are made on the first run of errors().
        const QString missing = path("missing.lxc");
        const QString unknown = path("unknown.lxc");
        const QString bad = path("bad.lxc");
        const QString good = path("good.lxc");
        QTest::newRow("new: file exists")
            << QStringList { "base", "new", good } << "already exists" << QString();
        QTest::newRow("new: unknown model") << QStringList { "base", "new", path("m57.lxc"), "--model", "57" }
                                            << "unknown device model: 57" << path("m57.lxc");
        QTest::newRow("new: model missing")
            << QStringList { "base", "new", path("m.lxc"), "--model" } << "--model needs" << path("m.lxc");
        QTest::newRow("new: no folder")
            << QStringList { "base", "new", path("no/dir/x.lxc") } << "no such folder" << path("no");
        QTest::newRow("new: message folder in use")
            << QStringList { "base", "new", path("taken.lxc") } << "the message folder already exists"
            << path("taken.lxc");
        QTest::newRow("new: no file") << QStringList { "base", "new" } << "base new needs" << QString();
        QTest::newRow("base: no subcommand") << QStringList { "base" } << "subcommand" << QString();
        QTest::newRow("show: missing file")
            << QStringList { "base", "show", missing } << "no such file" << missing;
        QTest::newRow("show: unknown model")
            << QStringList { "base", "show", unknown }
            << "Неизвестная конфигурация базы данных. Загрузка невозможна" << QString();
        QTest::newRow("show: refused value")
            << QStringList { "base", "show", bad }
            << "[EXTTABLE] ExtTable[3]=3-2: Недопустимый диапазон : 3-2" << QString();
        QTest::newRow("show: no such section")
            << QStringList { "base", "show", good, "PROFILES(30)" } << "no section PROFILES(30)" << QString();
        QTest::newRow("show: clock is never stored")
            << QStringList { "base", "show", good, "CLOCK" } << "no section CLOCK" << QString();
        QTest::newRow("import: missing file")
            << QStringList { "import", missing, path("i1.lmb") } << "no such file" << path("i1.lmb");
        QTest::newRow("import: refused value")
            << QStringList { "import", bad, path("i2.lmb") }
            << "[MAILBOX(2)] Pwd=1: Недопустимая длина строки" << path("i2.lmb");
        QTest::newRow("import: unknown model") << QStringList { "import", good, path("i3.lmb"), "--model",
            "x" } << "unknown device model: x" << path("i3.lmb");
        QTest::newRow("import: unwritable")
            << QStringList { "import", good, path("no/dir/i4.lmb") } << "i4.lmb" << path("no");
        QTest::newRow("import: one file") << QStringList { "import", good } << "import needs" << QString();
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, untouched);
        // Fixtures are made once, by whichever row runs first, and persist in m_dir across rows.
        // bad.lxc gets an inverted ExtTable range and a one-character password, and unknown.lxc
        // gets ConfigID 57. taken.messages already holds a message, so base new taken.lxc must
        // refuse.
        if (!QFileInfo::exists(path("good.lxc"))) {
            QCOMPARE(lirexctl({ "base", "new", path("good.lxc") }).status, 0);
            QVERIFY(QFile::copy(path("good.lxc"), path("bad.lxc")));
            patch(path("bad.lxc"), "EXTTABLE", "ExtTable[3]", "3-2");
            patch(path("bad.lxc"), "MAILBOX(2)", "Pwd", "1");
            QVERIFY(QFile::copy(path("good.lxc"), path("unknown.lxc")));
            patch(path("unknown.lxc"), "DEVICEINFO", "ConfigID", "57");
            QVERIFY(QDir().mkpath(path("taken.messages/2000")));
            writeAll(path("taken.messages/2000/hello.wav"), "RIFF");
        }
        // A snapshot, so any write to good.lxc by a failing command is caught below.
        const QByteArray goodBefore = readAll(path("good.lxc"));
        QFETCH(QString, message);
        const Run run = lirexctl(args);
        expectFailure(run, message);
        // The path must not exist afterwards; for example, importing to no/dir/i4.lmb must not
        // create the folder "no".
        if (!untouched.isEmpty())
            QVERIFY(!QFileInfo::exists(untouched));
        QCOMPARE(readAll(path("good.lxc")), goodBefore);
        // The existing message in taken.messages must keep its four bytes after every failing row.
        QCOMPARE(readAll(path("taken.messages/2000/hello.wav")), QByteArray("RIFF"));
    }
};

QTEST_GUILESS_MAIN(tst_ctl_base_import)
#include "tst_ctl_base_import.moc"
