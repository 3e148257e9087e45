/*
 * Tests IniFile, a byte-based reader and writer for sectioned key=value text. Content comes from
 * setContent, or from a path given to the constructor, which sets status() to Ok, Missing or
 * ReadError. Lookups ignore the case of section and key and return a default when nothing matches.
 * Writes change the parsed lines in place. content() renders the whole file with CR LF endings and
 * a blank line after each section, and updateFile puts that on disk.
 */
#include "model/cp1251.h"
#include "model/ini_file.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Parses bytes in memory with no path attached.
IniFile parsed(const QByteArray& bytes)
{
    IniFile file;
    file.setContent(bytes);
    return file;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // On failure these checks return only from this helper; the test records the failure and goes
    // on.
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

class tst_model_ini_file : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF") << QByteArray("[A]\r\nk=1\r\nq='x y'\r\n\r\n[B]\r\nk=2\r\n");
        QTest::newRow("LF") << QByteArray("[A]\nk=1\nq='x y'\n\n[B]\nk=2");
        QTest::newRow("CR") << QByteArray("[A]\rk=1\rq='x y'\r\r[B]\rk=2\r");
        // The line ends here are mixed, and one spot holds two blank lines. Every row must still
        // give the same sections, keys and rendering.
        QTest::newRow("mixed") << QByteArray("[A]\r\nk=1\rq='x y'\n\r\n\n[B]\rk=2\n");
    }

    void lineEnds()
    {
        QFETCH(QByteArray, bytes);
        const IniFile file = parsed(bytes);
        QCOMPARE(file.sections(), (QByteArrayList { "A", "B" }));
        QCOMPARE(file.keys("A"), (QByteArrayList { "k", "q" }));
        // The value keeps its quotes and inner blank exactly as written.
        QCOMPARE(file.readString("A", "q", "?"), QByteArray("'x y'"));
        QCOMPARE(file.readString("B", "k", "?"), QByteArray("2"));
        // Blank lines from the input are not echoed; each section, the last included, is followed
        // by one empty line, and every line ends in CR LF.
        QCOMPARE(file.content(), QByteArray("[A]\r\nk=1\r\nq='x y'\r\n\r\n[B]\r\nk=2\r\n\r\n"));
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("value"); // "<none>" for the default

        QTest::newRow("plain") << QByteArray("SYSPARAM") << QByteArray("Delay") << QByteArray("80");
        QTest::newRow("section case") << QByteArray("sysparam") << QByteArray("Delay") << QByteArray("80");
        QTest::newRow("key case") << QByteArray("SYSPARAM") << QByteArray("DELAY") << QByteArray("80");
        QTest::newRow("cyrillic key, lower")
            << QByteArray("SYSPARAM") << CP("сodexferlocal") << QByteArray("5");
        QTest::newRow("latin look-alike key")
            << QByteArray("SYSPARAM") << QByteArray("CodeXferLocal") << QByteArray("<none>");
        QTest::newRow("cyrillic section") << CP("СЕКЦИЯ") << CP("ключ") << CP("Ёж");
        QTest::newRow("value keeps quotes and =")
            << QByteArray("SYSPARAM") << QByteArray("Desc") << QByteArray("'a=b' ");
        QTest::newRow("value keeps its blanks")
            << QByteArray("SYSPARAM") << QByteArray("Blanks") << QByteArray("  x  ");
        QTest::newRow("empty value") << QByteArray("SYSPARAM") << QByteArray("Empty") << QByteArray("");
        QTest::newRow("leading blanks are no part of a key")
            << QByteArray("SYSPARAM") << QByteArray("Indented") << QByteArray("1");
        QTest::newRow("first key wins")
            << QByteArray("SYSPARAM") << QByteArray("Twice") << QByteArray("first");
        QTest::newRow("first section wins")
            << QByteArray("sysParam") << QByteArray("Only2") << QByteArray("<none>");
        QTest::newRow("comment is no key")
            << QByteArray("SYSPARAM") << QByteArray(";Comment") << QByteArray("<none>");
        QTest::newRow("line without =")
            << QByteArray("SYSPARAM") << QByteArray("NoEquals") << QByteArray("<none>");
        QTest::newRow("before the first section")
            << QByteArray("") << QByteArray("Stray") << QByteArray("<none>");
        QTest::newRow("missing section") << QByteArray("NOPE") << QByteArray("Delay") << QByteArray("<none>");
        QTest::newRow("header with blanks around")
            << QByteArray("Padded") << QByteArray("k") << QByteArray("v");
    }

    void reading()
    {
        QFETCH(QByteArray, section);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, value);
        const IniFile file = parsed("Stray=1\r\n"
                                    "[SYSPARAM]\r\n"
                                    "Delay=80\r\n"
                                    ";Comment=1\r\n"
            + CP("СodeXferLocal")
            + "=5\r\n"
              "Desc='a=b' \r\n"
              "Blanks=  x  \r\n"
              "Empty=\r\n"
              "   Indented=1\r\n"
              "Twice=first\r\n"
              "TWICE=second\r\n"
              "NoEquals\r\n"
              "["
            + CP("секция") + "]\r\n" + CP("КЛЮЧ") + "=" + CP("Ёж")
            + "\r\n"
              "[SysParam]\r\n"
              "Only2=1\r\n"
              "  [Padded]  \r\n"
              "k=v\r\n");
        // valueExists must agree with whether readString returns something other than the default.
        QCOMPARE(file.valueExists(section, key), value != "<none>");
        QCOMPARE(file.readString(section, key, "<none>"), value);
    }

    void integersAndBooleans_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("integer"); // with default -1
        QTest::addColumn<int>("boolean"); // 1, 0, or -1 for the default
        QTest::newRow("1") << QByteArray("1") << 1 << 1;
        QTest::newRow("0") << QByteArray("0") << 0 << 0;
        // Any integer other than 0 reads as true.
        QTest::newRow("other integer") << QByteArray("17") << 17 << 1;
        QTest::newRow("negative") << QByteArray("-5") << -5 << 1;
        QTest::newRow("blanks around") << QByteArray(" 0 ") << 0 << 0;
        QTest::newRow("not an integer") << QByteArray("yes") << -1 << -1;
        // The whole text must be a number; a numeric prefix is not enough.
        QTest::newRow("digits and text") << QByteArray("1x") << -1 << -1;
        QTest::newRow("empty") << QByteArray("") << -1 << -1;
        // Too large for int, so the default comes back instead of a wrapped value.
        QTest::newRow("beyond 32 bits") << QByteArray("99999999999") << -1 << -1;
    }

    void integersAndBooleans()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, integer);
        QFETCH(int, boolean);
        const IniFile file = parsed("[S]\nk=" + text + "\n");
        QCOMPARE(file.readInteger("S", "k", -1), integer);
        // For text that is no integer, readBool returns whichever default it is given, which the
        // two opposite defaults prove.
        if (boolean < 0) {
            QCOMPARE(file.readBool("S", "k", true), true);
            QCOMPARE(file.readBool("S", "k", false), false);
        } else {
            // The default passed is the opposite of the expected result, so only a parsed value
            // can make this pass.
            QCOMPARE(file.readBool("S", "k", boolean == 0), boolean == 1);
        }
        QCOMPARE(file.readBool("S", "missing", true), true);
        QCOMPARE(file.readBool("missing", "k", false), false);
    }

    void writingKeepsEverythingElseInPlace()
    {
        // The comment before the first section is dropped on output. Sections and lines the
        // program never writes, even one without '=', keep their places.
        IniFile file = parsed("; dropped comment\n"
                              "[Unknown]\n"
                              "Keep=me\n"
                              "[SYS]\n"
                              "A=1\n"
                              "Foreign=stays\n"
                              "NoEquals\n"
                              "B=2\n");
        file.writeString("sys", "b", "20"); // replaced in place, with the program's spelling
        file.writeString("SYS", "C", "3"); // appended to its section
        file.writeString("NEW", "X", "'a b'"); // a new section at the end
        // writeBool writes 0 for false and 1 for true.
        file.writeBool("NEW", "isVisible", false);
        // The section is found ignoring case and keeps the spelling it has in the file,
        // "[Unknown]"; the new key goes at the end of it.
        file.writeBool("unknown", "Flag", true);
        // An existing key is replaced in its original position, ahead of the untouched lines.
        file.writeInteger("SYS", "A", -7);
        QCOMPARE(file.content(),
            QByteArray("[Unknown]\r\nKeep=me\r\nFlag=1\r\n\r\n"
                       "[SYS]\r\nA=-7\r\nForeign=stays\r\nNoEquals\r\nb=20\r\nC=3\r\n\r\n"
                       "[NEW]\r\nX='a b'\r\nisVisible=0\r\n\r\n"));
        // The replaced line is found again ignoring case.
        QCOMPARE(file.readString("Sys", "B", "?"), QByteArray("20"));
    }

    void writingTheFirstOfDuplicates()
    {
        IniFile file = parsed("[S]\nk=1\nK=2\n[s]\nk=3\n");
        // Only the first matching key in the first matching section changes; K=2 and the later
        // "[s]" keep their values.
        file.writeString("S", "k", "9");
        QCOMPARE(file.content(), QByteArray("[S]\r\nk=9\r\nK=2\r\n\r\n[s]\r\nk=3\r\n\r\n"));
        // Sections that match ignoring case are still listed separately, each with its own
        // spelling.
        QCOMPARE(file.sections(), (QByteArrayList { "S", "s" }));
    }

    void lineBreaksCannotForgeLines()
    {
        IniFile file;
        file.writeString("MAILBOX(0)", "PCFwdEmail", "a@b\r\n[DEVICEINFO]\r\nConfigID=58");
        file.writeString("S\n", "k\r", "v");
        const IniFile reread = parsed(file.content());
        // Each CR and each LF in a section name, key or value is written as one blank. "S\n"
        // becomes "S ", and each CR LF in the value becomes two blanks, so no new line or section
        // can appear.
        QCOMPARE(reread.sections(), (QByteArrayList { "MAILBOX(0)", "S " }));
        QCOMPARE(
            reread.readString("MAILBOX(0)", "PCFwdEmail", "?"), QByteArray("a@b  [DEVICEINFO]  ConfigID=58"));
        QCOMPARE(reread.readString("S ", "k ", "?"), QByteArray("v"));
        QVERIFY(!reread.sectionExists("DEVICEINFO"));
    }

    void diskRoundTrip()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("base.lxc");
        {
            IniFile missing(path);
            // A missing file is no error to construct: the object starts empty and can still be
            // written.
            QCOMPARE(missing.status(), IniFile::Status::Missing);
            QVERIFY(missing.sections().isEmpty());
            missing.writeString("A", "k", CP("значение"));
            // errorString gives the reason when the save fails.
            QVERIFY2(missing.updateFile(), qPrintable(missing.errorString()));
        }
        // The non-ASCII value is written as raw code-page bytes, followed by the usual closing
        // empty line.
        QCOMPARE(readAll(path), "[A]\r\nk=" + CP("значение") + "\r\n\r\n");
        IniFile again(path);
        QCOMPARE(again.status(), IniFile::Status::Ok);
        // After reloading, the value is found with the section and key in another case.
        QCOMPARE(again.readString("a", "K", "?"), CP("значение"));
        again.writeString("B", "x", "1");
        QVERIFY(again.updateFile());
        QCOMPARE(readAll(path), "[A]\r\nk=" + CP("значение") + "\r\n\r\n[B]\r\nx=1\r\n\r\n");
        // No temporary files are left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "base.lxc" });
    }

    void failedSavesLeaveTheFileAlone()
    {
        QTemporaryDir dir;
        // A path in a folder that does not exist cannot be written.
        IniFile nowhere(dir.filePath("no/such/folder/base.lxc"));
        nowhere.writeString("A", "k", "1");
        // updateFile reports false and fills errorString; the missing folder does not make
        // construction fail.
        QVERIFY(!nowhere.updateFile());
        QVERIFY(!nowhere.errorString().isEmpty());

        // A file that exists but cannot be read is never overwritten (a folder stands in for it).
        const QString folder = dir.filePath("base.lxc");
        QVERIFY(QDir().mkpath(folder));
        writeAll(folder + "/inside", "x");
        IniFile unreadable(folder);
        // Reading a folder fails, so status is ReadError, and updateFile then refuses to write.
        QCOMPARE(unreadable.status(), IniFile::Status::ReadError);
        unreadable.writeString("A", "k", "1");
        QVERIFY(!unreadable.updateFile());
        // The bytes inside the folder are left as they were.
        QCOMPARE(readAll(folder + "/inside"), QByteArray("x"));

        // Without a name there is nowhere to write.
        IniFile unnamed;
        QVERIFY(!unnamed.updateFile());
    }

    void badInputIsHarmless_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArrayList>("sections");
        QTest::newRow("empty") << QByteArray() << QByteArrayList();
        QTest::newRow("no sections") << QByteArray("a=1\nb=2\n") << QByteArrayList();
        QTest::newRow("only blanks") << QByteArray("  \t \r\n\r\n") << QByteArrayList();
        // A lone "[" or "]" is no header, while "[]" gives a section with an empty name.
        QTest::newRow("lone brackets") << QByteArray("[\n]\n[]\nk=v\n") << QByteArrayList { "" };
        // The length 12 keeps the NUL bytes, and the section name keeps its NUL too.
        QTest::newRow("nul bytes") << QByteArray("[A\0B]\nk\0=\0v\n", 12)
                                   << QByteArrayList { QByteArray("A\0B", 3) };
        // A line of one mebibyte parses without any length limit cutting it.
        QTest::newRow("1 MB line") << "[S]\nk=" + QByteArray(1 << 20, 'x') + "\n" << QByteArrayList { "S" };
        QTest::newRow("1 MB section name")
            << "[" + QByteArray(1 << 20, 'n') + "]" << QByteArrayList { QByteArray(1 << 20, 'n') };
        QByteArray garbage(64 * 1024, Qt::Uninitialized);
        // A fixed seed makes the garbage identical on every run, so a failure can be reproduced.
        QRandomGenerator random(20240607);
        for (char& ch : garbage)
            ch = char(random.bounded(256));
        // "<any>" tells the test below not to check the section list for this row.
        QTest::newRow("binary garbage") << garbage << QByteArrayList { "<any>" };
    }

    void badInputIsHarmless()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArrayList, sections);
        const IniFile file = parsed(bytes);
        if (sections != QByteArrayList { "<any>" })
            QCOMPARE(file.sections(), sections);
        // Writing it out and reading that back gives the same file.
        const QByteArray once = file.content();
        // Rendering is a fixed point: parsing content() and rendering again yields the same bytes,
        // even for garbage input.
        QCOMPARE(parsed(once).content(), once);
        if (!file.sections().isEmpty()) {
            const QByteArray first = file.sections().first();
            // The first section's keys survive the round trip unchanged.
            QCOMPARE(parsed(once).keys(first), file.keys(first));
        }
    }
};

QTEST_GUILESS_MAIN(tst_model_ini_file)
#include "tst_model_ini_file.moc"
