// "lirexctl settings get|set|diff": single values of a settings base from the command line.

#include "support/lirexctl_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// QVERIFY in a void helper returns only from the helper, so the caller goes on even after a failed
// open.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Cyrillic literals in this source are UTF-8 and become QString here.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

class tst_ctl_settings : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Counter giving each new base a distinct file name in the shared directory.
    int m_count = 0;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A new base of `model` in a file of its own.
    QString newBase(const QString& model = QStringLiteral("29"))
    {
        // Model 58 gets the .lyc extension and any other model .lxc; an empty string means "base
        // new" failed.
        const QString file
            = path(QStringLiteral("base%1.%2").arg(++m_count).arg(model == "58" ? "lyc" : "lxc"));
        const LirexctlRun run = lirexctl({ "base", "new", file, "--model", model });
        return run.status == 0 ? file : QString();
    }

    // Refused commands must exit with status 2, print nothing on standard output and exactly one
    // line on standard error containing `part`.
    static void expectFailure(const LirexctlRun& run, const QString& part)
    {
        QCOMPARE(run.status, 2);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err.count('\n'), 1);
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(QFileInfo(qEnvironmentVariable("LIREX_LIREXCTL")).isExecutable()); }

    // Set changes exactly the one line of the value; get prints it as the window shows it.
    // Sections and keys are found without regard to case.
    void setThenGet_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << "SYSPARAM"
                                << "DTMFLenMs"
                                << "120" << QByteArray("DTMFLenMs=120") << "120";
        // The lower-case section and key still write the key with its stored spelling DTMFLenMs.
        QTest::newRow("any case") << "sysparam"
                                  << "dtmflenms"
                                  << "95" << QByteArray("DTMFLenMs=95") << "95";
        // The file keeps the text in single quotes in its own byte encoding, while get prints it
        // back as the Unicode text that was set.
        QTest::newRow("Cyrillic text")
            << "MENU(3)"
            << "Desc" << U("Главное") << QByteArray("Desc='\xc3\xeb\xe0\xe2\xed\xee\xe5'") << U("Главное");
        // An all-digit password is written without quotes, like the number row.
        QTest::newRow("digits") << "SYSPARAM"
                                << "Password[1]"
                                << "4321" << QByteArray("Password[1]=4321") << "4321";
    }
    void setThenGet()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, line);
        QFETCH(QString, shown);
        const QString file = newBase();
        QVERIFY(!file.isEmpty());
        const QByteArray before = readAll(file);

        const LirexctlRun set = lirexctl({ "settings", "set", file, section, key, value });
        QCOMPARE(set.err, QString());
        QCOMPARE(set.status, 0);
        const QByteArray after = readAll(file);
        // The surrounding \r\n make this a whole-line match, not part of a longer line.
        QVERIFY2(after.contains("\r\n" + line + "\r\n"), after.constData());
        // Nothing but that line changed.
        const QList<QByteArray> a = before.split('\n');
        const QList<QByteArray> b = after.split('\n');
        QCOMPARE(a.size(), b.size());
        int changed = 0;
        for (qsizetype i = 0; i < a.size(); ++i)
            changed += a.at(i) != b.at(i);
        QCOMPARE(changed, 1);

        const LirexctlRun get = lirexctl({ "settings", "get", file, section, key });
        QCOMPARE(get.status, 0);
        QCOMPARE(get.out, shown + '\n');
    }

    // A refused value prints the window's message and leaves the file as it was.
    void refusedValueKeepsTheFile_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("below range") << "DTMFLenMs"
                                     << "5"
                                     << U("DTMFLenMs (Длительность цифр DTMF(мс)) : 5 - вне диапазона");
        // Only the part up to the colon is checked for letters in a password; the reason text
        // after it is left open.
        QTest::newRow("letters") << "Password[1]"
                                 << "12ab" << U("Password[1] (Пароль настройки) : ");
    }
    void refusedValueKeepsTheFile()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, message);
        const QString file = newBase();
        const QByteArray before = readAll(file);
        const LirexctlRun run = lirexctl({ "settings", "set", file, "SYSPARAM", key, value });
        expectFailure(run, message);
        // The error line starts with the key and then its description in parentheses.
        QVERIFY2(run.err.startsWith(QStringLiteral("lirexctl: ") + key + " ("), qPrintable(run.err));
        QCOMPARE(readAll(file), before);
    }

    // The device information the file holds survives a set (the window would write defaults).
    void setKeepsTheDeviceInformation()
    {
        const QString file = newBase();
        QByteArray text = readAll(file);
        const qsizetype at = text.indexOf("\r\nSoftVer=");
        QVERIFY(at > 0);
        // The search for the end starts at at + 2, past the leading \r\n, so it finds the SoftVer
        // line's own terminator and the whole line is replaced.
        text.replace(at, text.indexOf("\r\n", at + 2) - at, "\r\nSoftVer='7.12'");
        writeAll(file, text);
        QCOMPARE(lirexctl({ "settings", "set", file, "SYSPARAM", "DTMFLenMs", "100" }).status, 0);
        QVERIFY(readAll(file).contains("\r\nSoftVer='7.12'\r\n"));
        const LirexctlRun get = lirexctl({ "settings", "get", file, "DEVICEINFO", "SoftVer" });
        QCOMPARE(get.out, QStringLiteral("7.12\n"));
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("part");
        // "@" stands for the fresh base and "alien" for a file with an unknown ConfigID; errors()
        // substitutes both.
        QTest::newRow("no such section") << QStringList { "get", "@", "NOSUCH", "x" } << "no section NOSUCH";
        QTest::newRow("no such key") << QStringList { "get", "@", "SYSPARAM", "Nothing" }
                                     << "has no key Nothing";
        QTest::newRow("a table") << QStringList { "set", "@", "MENUS", "MENU(1)", "1" } << "is a table";
        QTest::newRow("no such file")
            << QStringList { "get", "/no/such.lxc", "SYSPARAM", "DTMFLenMs" } << "no such file";
        QTest::newRow("words missing") << QStringList { "get", "@", "SYSPARAM" } << "settings get needs";
        QTest::newRow("diff of one") << QStringList { "diff", "@" } << "settings diff needs";
        QTest::newRow("diff with a missing file")
            << QStringList { "diff", "@", "/no/such.lxc" } << "no such file";
        QTest::newRow("unknown model") << QStringList { "get", "alien", "SYSPARAM", "DTMFLenMs" }
                                       << U("Неизвестная конфигурация базы данных");
        // Japanese text has no code page 1251 form, so a description cannot hold it.
        QTest::newRow("not representable")
            << QStringList { "set", "@", "MENU(1)", "Desc", U("日本") } << "code page 1251";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, part);
        const QString file = newBase();
        // The alien file is written for every row, so it exists whatever row runs.
        writeAll(path("alien.lxc"), "[DEVICEINFO]\r\nConfigID=77\r\n");
        for (QString& arg : args) {
            if (arg == "@")
                arg = file;
            else if (arg == "alien")
                arg = path("alien.lxc");
        }
        const QByteArray before = readAll(file);
        expectFailure(lirexctl(QStringList { "settings" } + args), part);
        // Each refused command leaves the fresh base byte-identical.
        QCOMPARE(readAll(file), before);
    }

    // Diff: one line per differing value, tab-separated: table, description, key, A, B.
    void diff()
    {
        const QString a = newBase();
        const QString b = path("copy.lxc");
        QVERIFY(QFile::copy(a, b));
        // A byte copy differs in nothing: status 0 and no output; once values differ the status is
        // 1 and the lines go to standard output.
        LirexctlRun run = lirexctl({ "settings", "diff", a, b });
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QString());

        QCOMPARE(lirexctl({ "settings", "set", b, "SYSPARAM", "DTMFLenMs", "150" }).status, 0);
        QCOMPARE(lirexctl({ "settings", "set", b, "MENU(7)", "Desc", U("Ночь") }).status, 0);
        run = lirexctl({ "settings", "diff", a, b });
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err, QString());
        // 80 is the fresh base's DTMFLenMs, and the empty A field of the Desc line is the fresh
        // base's empty menu description.
        QCOMPARE(run.out,
            U("системные параметры\tДлительность цифр DTMF(мс)\tDTMFLenMs\t80\t150\n"
              "меню 7\tОписание меню\tDesc\t\tНочь\n"));

        // Another model's base: the tables only one of them has show "(none)" on the other side.
        const QString ly = newBase(QStringLiteral("58"));
        run = lirexctl({ "settings", "diff", a, ly });
        QCOMPARE(run.status, 1);
        // The leading \n anchors the menu 45 line at a line start; the model 29 base has menu 45
        // and the model 58 base does not, so its B side reads "(none)".
        QVERIFY(run.out.contains(U("\nменю 45\tОписание меню\tDesc\t\t(none)\n")));
        QVERIFY(run.out.contains(U("данные о системе\tКод конфигурации\tConfigID\t29\t58\n")));
    }
};

QTEST_MAIN(tst_ctl_settings)
#include "tst_ctl_settings.moc"
