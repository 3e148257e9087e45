/*
 * Tests DeviceProfile, the per-name device files: which names are allowed, how write and read
 * round-trip the values, how hand-edited files are read or refused, and what names() and remove()
 * see in the folder. initTestCase points XDG_CONFIG_HOME and XDG_DATA_HOME into a temporary
 * folder, so DeviceProfile::folder() and the ledger path land there, and cleanupTestCase puts the
 * previous values back. init empties the profile folder before every test function and data row,
 * so no row sees another row's files. writeFile bypasses DeviceProfile::write to put raw text on
 * disk.
 */
#include "core/device_profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The files of the named devices: which names are taken, what a file holds, and what is refused.
class tst_core_device_profile : public QObject {
    Q_OBJECT
private:
    // Lives as long as the test object, so the temporary folder stays in place for every test
    // function.
    QTemporaryDir m_dir;
    // The caller's values, kept so cleanupTestCase can restore them.
    QByteArray m_configHome;
    QByteArray m_dataHome;

    // Creates the folder first because init has removed it. A failing QVERIFY here only leaves
    // this helper, not the calling test.
    void writeFile(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(DeviceProfile::folder());
        QFile file(DeviceProfile::filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_configHome = qgetenv("XDG_CONFIG_HOME");
        m_dataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    }
    void cleanupTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_configHome);
        qputenv("XDG_DATA_HOME", m_dataHome);
    }
    // Runs before every data row as well, so each row starts with no profiles at all.
    void init() { QDir(DeviceProfile::folder()).removeRecursively(); }

    // A name becomes a file name and a unit instance name as it is.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("letters and digits") << "branch2" << true;
        QTest::newRow("dash and underscore") << "Main_office-1" << true;
        // 32 characters is the longest accepted name; one more is refused.
        QTest::newRow("32 characters") << QString(32, QLatin1Char('a')) << true;
        QTest::newRow("33 characters") << QString(33, QLatin1Char('a')) << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading dash, an option") << "-x" << false;
        QTest::newRow("a path") << "../x" << false;
        QTest::newRow("a slash") << "a/b" << false;
        QTest::newRow("a space") << "a b" << false;
        QTest::newRow("systemd's escape character") << "a\\x2d" << false;
        QTest::newRow("an at sign") << "a@b" << false;
        QTest::newRow("not ASCII") << QStringLiteral("филиал") << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(DeviceProfile::isValidName(name), valid);
        // Fields in order: name, base, port, log, mail settings. A refused name must also fail to
        // write, and nothing can then be read under it.
        DeviceProfile profile { name, "/b.lmb", {}, {}, {} };
        QCOMPARE(profile.write(), valid);
        QCOMPARE(DeviceProfile::read(name).has_value(), valid);
    }

    // What is written reads back; values are kept as they are, spaces and all; empty values are
    // left out of the file.
    void writeAndRead()
    {
        // The base holds a space and the mail settings path holds an "=", both of which must come
        // back unchanged.
        const DeviceProfile profile { "b2", "/home/a/lirex/branch 2.lmb", "rfc2217://[::1]:4001", {},
            "/home/a/smtp=2.ini" };
        QString error;
        QVERIFY2(profile.write(&error), qPrintable(error));
        QFile file(DeviceProfile::filePath("b2"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The empty log leaves no "log=" line in the file.
        QVERIFY(!file.readAll().contains("log="));
        const std::optional<DeviceProfile> read = DeviceProfile::read("b2", &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->name, profile.name);
        QCOMPARE(read->base, profile.base);
        QCOMPARE(read->port, profile.port);
        QCOMPARE(read->log, QString());
        QCOMPARE(read->smtpSettings, profile.smtpSettings);
        // The health file lies under the device's own folder, while the ledger lies under the data
        // folder set in initTestCase.
        QVERIFY(DeviceProfile::healthFilePath("b2").endsWith("/Brask/Lirex/devices/b2/health.json"));
        QVERIFY(DeviceProfile::ledgerFilePath("b2").startsWith(m_dir.filePath("data")));

        // A value with a line break would add a line of its own.
        DeviceProfile broken = profile;
        // Written as is, this log value would add a "port=/dev/ttyS9" line; write refuses it and
        // the error names the field "log".
        broken.log = "/tmp/x\nport=/dev/ttyS9";
        QVERIFY(!broken.write(&error));
        QVERIFY(error.contains("log"));
        // The refused write leaves the earlier file untouched, so the port is still the original
        // one.
        QCOMPARE(DeviceProfile::read("b2")->port, profile.port);
    }

    // A file edited by hand: comments and blank lines pass, anything else is refused with the
    // line named rather than half understood.
    void handEditedFiles_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("base"); // empty: refused
        QTest::addColumn<QString>("errorPart");
        // Spaces around the key, the value and a trailing "\r" are trimmed, and an empty port
        // value is accepted.
        QTest::newRow("comments, blanks, spaces around =")
            << QByteArray("# branch\n\n  base = /x.lmb \r\nport=\n") << "/x.lmb" << "";
        QTest::newRow("unknown key") << QByteArray("base=/x.lmb\nbaud=9600\n") << "" << "line 2";
        QTest::newRow("no equals sign") << QByteArray("base=/x.lmb\nport\n") << "" << "line 2";
        // A file without a base, or with an empty one, is refused and the error names "base".
        QTest::newRow("no base") << QByteArray("port=/dev/ttyS0\n") << "" << "base";
        QTest::newRow("empty base") << QByteArray("base=\n") << "" << "base";
    }
    void handEditedFiles()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, base);
        QFETCH(QString, errorPart);
        writeFile("hand", text);
        QString error;
        const std::optional<DeviceProfile> read = DeviceProfile::read("hand", &error);
        // An empty expected base in the row means read must fail.
        QCOMPARE(read.has_value(), !base.isEmpty());
        if (read)
            QCOMPARE(read->base, base);
        else
            QVERIFY2(error.contains(errorPart), qPrintable(error));
    }

    // The configured devices, by name; other files of the folder pass unnoticed.
    void listAndRemove()
    {
        QVERIFY(DeviceProfile::names().isEmpty());
        for (const char* name : { "zeta", "alpha", "Mid" })
            QVERIFY((DeviceProfile { name, "/b.lmb", {}, {}, {} }.write()));
        // A file whose name is not a valid name is skipped by names(), as is notes.txt.
        writeFile("not a name", "base=/b.lmb\n");
        QFile other(DeviceProfile::folder() + "notes.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        // Names are listed in code point order, so the uppercase "Mid" comes before "alpha".
        QCOMPARE(DeviceProfile::names(), QStringList({ "Mid", "alpha", "zeta" }));
        QVERIFY(DeviceProfile::remove("alpha"));
        // The second remove fails because the file is already gone.
        QVERIFY(!DeviceProfile::remove("alpha"));
        // A name that walks out of the folder is refused rather than resolved.
        QVERIFY(!DeviceProfile::remove("../config/lirex/devices/zeta"));
        QCOMPARE(DeviceProfile::names(), QStringList({ "Mid", "zeta" }));
        QVERIFY(!DeviceProfile::read("alpha"));
    }
};

QTEST_GUILESS_MAIN(tst_core_device_profile)
#include "tst_core_device_profile.moc"
