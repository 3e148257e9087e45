/*
 * Tests StoredSettings against INI files in a temporary folder, reading each file back with a
 * plain QSettings to see what another program or an editor finds. readStartupValues takes a
 * callback that is given a preselected device-model row and returns the chosen row, plus a working
 * folder used for the default log path. readAll is also given a callback, and when the file
 * already holds a readable ConfigID the callback is not called. The tests cover the defaults
 * written at first start, how stored numbers and flags are read and rewritten, key spelling in any
 * letter case, setters that write at once, list-looking text, and mail values taken from a second
 * file. init gives every test function and data row its own file, so nothing carries over.
 */
#include "core/stored_settings.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The settings file as another program (or a person with an editor) sees it.
QVariantMap rawValues(const QString& path)
{
    QSettings raw(path, QSettings::IniFormat);
    QVariantMap map;
    // Only the top-level keys are taken, which in an INI file are the ones under [General] where
    // all the keys under test live.
    const QStringList keys = raw.childKeys();
    for (const QString& key : keys)
        map.insert(key, raw.value(key));
    return map;
}

void writeRaw(const QString& path, const QVariantMap& values)
{
    // QSettings writes its changes when destroyed, so the file is on disk when this function
    // returns and before a StoredSettings opens it.
    QSettings raw(path, QSettings::IniFormat);
    for (auto it = values.begin(); it != values.end(); ++it)
        raw.setValue(it.key(), it.value());
}

} // namespace

class tst_core_stored_settings : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    QString m_path;
    // Incremented by each init, giving lirex1.ini, lirex2.ini and so on.
    int m_count = 0;

private Q_SLOTS:
    void init()
    {
        // A fresh settings file for every test and data row.
        m_path = m_dir.filePath(QStringLiteral("lirex%1.ini").arg(++m_count));
    }

    void defaultFileIsPerUser()
    {
        // Tests run with a private XDG_CONFIG_HOME.
        const QString expected = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Brask/Lirex.ini";
        // The default file is the XDG config home followed by "/Brask/Lirex.ini", for the static
        // call and for a default-constructed object alike.
        QCOMPARE(StoredSettings::defaultFilePath(), expected);
        QCOMPARE(StoredSettings().filePath(), expected);
    }

    void firstStartStoresDefaults_data()
    {
        QTest::addColumn<int>("chosenRow");
        QTest::addColumn<int>("expectedConfigID");
        // Chosen rows map to ConfigIDs 0 to 29, 1 to 28 and 2 to 58; a cancel returning -1 falls
        // back to the first row's 29.
        QTest::newRow("first row") << 0 << 29;
        QTest::newRow("second row") << 1 << 28;
        QTest::newRow("third row") << 2 << 58;
        QTest::newRow("cancel with nothing selected") << -1 << 29;
    }

    void firstStartStoresDefaults()
    {
        QFETCH(int, chosenRow);
        QFETCH(int, expectedConfigID);

        StoredSettings settings(m_path);
        settings.readPortSettings();
        int asked = 0;
        settings.readStartupValues(
            [&](int preselected) {
                ++asked;
                // The dialog comes first, with the first row selected.
                [&] {
                    QCOMPARE(preselected, 0);
                    // When the question is asked, the mail defaults are not yet in the file; they
                    // are written after the choice.
                    QVERIFY(!rawValues(m_path).contains("SMTPHost"));
                }();
                return chosenRow;
            },
            "/work/dir");
        QCOMPARE(asked, 1);

        // Every value is stored as text, 21 keys in all; the log path is the working folder
        // "/work/dir" followed by "/lxmlog.txt".
        const QVariantMap expected {
            { "ComPort", "1" },
            { "ConfigID", QString::number(expectedConfigID) },
            { "SMTPHost", "" },
            { "SMTPPort", "25" },
            { "SMTPUserID", "" },
            { "SMTPFromName", "Автосекретарь" },
            { "SMTPFromAddress", "" },
            { "AutoModeOn", "0" },
            { "AutoModeIntervalMin", "5" },
            { "AutoModeBase", "" },
            { "AutoModeLogOn", "0" },
            { "AutoModeLog", "/work/dir/lxmlog.txt" },
            // Beyond the twelve:
            { "PortDevice", "" },
            { "ConsoleStrictWaits", "0" },
            { "SMTPSecurity", "0" },
            { "SMTPLogin", "" },
            { "AlertAfterFailedChecks", "3" },
            { "AlertAddress", "" },
            { "EmailSubjectTemplate", "" },
            { "EmailBodyTemplate", "" },
            { "EmailAudioFormat", "wav" },
        };
        QCOMPARE(rawValues(m_path), expected);

        QCOMPARE(settings.configID(), expectedConfigID);
        QCOMPARE(settings.comPort(), 1);
        QCOMPARE(settings.smtpPort(), 25);
        QCOMPARE(settings.smtpFromName(), CP("Автосекретарь"));
        QCOMPARE(settings.autoModeIntervalMin(), 5);
        QVERIFY(!settings.autoModeOn());
        QVERIFY(!settings.autoModeLogOn());
        QCOMPARE(settings.autoModeLog(), QString("/work/dir/lxmlog.txt"));
        QCOMPARE(settings.alertAfterFailedChecks(), 3);
        QVERIFY(settings.alertAddress().isEmpty());

        // The next start finds everything and asks nothing.
        StoredSettings next(m_path);
        next.readPortSettings();
        // This callback would answer row 2, yet asked stays 1 and the log path keeps "/work/dir"
        // although "/elsewhere" is passed, so a complete file is read as it stands.
        next.readStartupValues(
            [&](int) {
                ++asked;
                return 2;
            },
            "/elsewhere");
        QCOMPARE(asked, 1);
        QCOMPARE(next.configID(), expectedConfigID);
        QCOMPARE(next.autoModeLog(), QString("/work/dir/lxmlog.txt"));
        QCOMPARE(rawValues(m_path), expected);
    }

    void cancelKeepsPreselectedRow()
    {
        StoredSettings settings(m_path);
        // Returning the preselected row accepts the first row, ConfigID 29.
        settings.readStartupValues([](int preselected) { return preselected; }, "/w");
        QCOMPARE(settings.configID(), 29);
        QCOMPARE(rawValues(m_path).value("ConfigID"), QVariant("29"));
    }

    void storedNumbers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("storedAfter");

        QTest::newRow("interval 17") << "AutoModeIntervalMin"
                                     << "17" << 17 << "17";
        // Text that is not a number falls back to the default and the default is written back, so
        // "abc" reads as 5 and the file then holds "5".
        QTest::newRow("interval as text") << "AutoModeIntervalMin"
                                          << "abc" << 5 << "5";
        QTest::newRow("interval empty") << "AutoModeIntervalMin"
                                        << "" << 5 << "5";
        // 4294967296 is 2^32 and does not fit an int, so the default 5 is used.
        QTest::newRow("interval beyond 32 bits") << "AutoModeIntervalMin"
                                                 << "4294967296" << 5 << "5";
        // There is no range check: a negative interval is kept as stored.
        QTest::newRow("interval negative kept") << "AutoModeIntervalMin"
                                                << "-3" << -3 << "-3";
        QTest::newRow("port 2525") << "SMTPPort"
                                   << "2525" << 2525 << "2525";
        // "25.5" reads as 25 and is rewritten as "25".
        QTest::newRow("port with fraction") << "SMTPPort"
                                            << "25.5" << 25 << "25";
        QTest::newRow("com port 7") << "ComPort"
                                    << "7" << 7 << "7";
        // "COM7" is not a number, so the default COM port 1 is used and stored.
        QTest::newRow("com port as text") << "ComPort"
                                          << "COM7" << 1 << "1";
        QTest::newRow("auto mode 1") << "AutoModeOn"
                                     << "1" << 1 << "1";
        // Flags read as 0 or 1, but any non-zero number is left as stored: "2" reads as 1 and the
        // file keeps "2", as "-1" does below.
        QTest::newRow("auto mode any non-zero") << "AutoModeOn"
                                                << "2" << 1 << "2";
        QTest::newRow("auto mode 0") << "AutoModeOn"
                                     << "0" << 0 << "0";
        // A word is not a number, so the flag reads as 0 and "0" is written back.
        QTest::newRow("auto mode as word") << "AutoModeOn"
                                           << "true" << 0 << "0";
        QTest::newRow("log on -1") << "AutoModeLogOn"
                                   << "-1" << 1 << "-1";
        QTest::newRow("security 2") << "SMTPSecurity"
                                    << "2" << 2 << "2";
        QTest::newRow("strict waits 1") << "ConsoleStrictWaits"
                                        << "1" << 1 << "1";
        QTest::newRow("strict waits as word") << "ConsoleStrictWaits"
                                              << "yes" << 0 << "0";
    }

    void storedNumbers()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, expected);
        QFETCH(QString, storedAfter);

        writeRaw(m_path, { { "ConfigID", "29" }, { name, stored } });
        StoredSettings settings(m_path);
        settings.readAll({});
        const QHash<QString, int> read {
            { "AutoModeIntervalMin", settings.autoModeIntervalMin() },
            { "SMTPPort", settings.smtpPort() },
            { "ComPort", settings.comPort() },
            { "AutoModeOn", settings.autoModeOn() },
            { "AutoModeLogOn", settings.autoModeLogOn() },
            { "SMTPSecurity", settings.smtpSecurity() },
            { "ConsoleStrictWaits", settings.consoleStrictWaits() },
        };
        // Flags go into the int hash as 0 or 1, so a set flag compares equal to 1.
        QCOMPARE(read.value(name), expected);
        QCOMPARE(rawValues(m_path).value(name).toString(), storedAfter);
    }

    void unreadableConfigIdAsksAgain()
    {
        writeRaw(m_path, { { "ConfigID", "LX" } });
        StoredSettings settings(m_path);
        // An unreadable ConfigID "LX" asks again, and row 1 stores 28.
        settings.readStartupValues([](int) { return 1; }, "/w");
        QCOMPARE(settings.configID(), 28);
        QCOMPARE(rawValues(m_path).value("ConfigID"), QVariant("28"));
    }

    void namesIgnoreCase()
    {
        writeRaw(m_path,
            {
                { "comport", "7" },
                { "CONFIGID", "58" },
                { "autoModeIntervalMIN", "17" },
                { "smtpfromname", "Иван" },
                { "AUTOMODEON", "1" },
                { "automodebase", "/bases/main.lmb" },
            });
        StoredSettings settings(m_path);
        // The callback must never run: ConfigID 58 is found under "CONFIGID", since key names are
        // matched in any letter case.
        settings.readAll([](int) -> int { Q_UNREACHABLE(); });
        QCOMPARE(settings.comPort(), 7);
        QCOMPARE(settings.configID(), 58);
        QCOMPARE(settings.autoModeIntervalMin(), 17);
        QCOMPARE(settings.smtpFromName(), CP("Иван"));
        QVERIFY(settings.autoModeOn());
        QCOMPARE(settings.autoModeBase(), QString("/bases/main.lmb"));

        // Writing keeps the stored spelling instead of adding a second value.
        settings.setComPort(3);
        settings.setAutoModeIntervalMin(9);
        const QVariantMap raw = rawValues(m_path);
        QCOMPARE(raw.value("comport"), QVariant("3"));
        QCOMPARE(raw.value("autoModeIntervalMIN"), QVariant("9"));
        QVERIFY(!raw.contains("ComPort"));
        QVERIFY(!raw.contains("AutoModeIntervalMin"));
        // The six keys keep their own spelling and the fifteen missing ones are added once each,
        // 21 in all, as many as in a freshly written file.
        QCOMPARE(raw.size(), 21);
    }

    void storedConfigIdWithoutModelKeptUnchanged()
    {
        writeRaw(m_path, { { "ConfigID", "57" } });
        StoredSettings settings(m_path);
        settings.readAll([](int) -> int { Q_UNREACHABLE(); });
        // 57 names no known model, so the startup model falls back to 29, while the stored 57
        // stays unchanged in memory and in the file.
        SelectStartupModel(settings.configID());
        QCOMPARE(currentModel().ConfigID(), 29);
        QCOMPARE(settings.configID(), 57);
        QCOMPARE(rawValues(m_path).value("ConfigID"), QVariant("57"));
    }

    void settersWriteAtOnce()
    {
        StoredSettings settings(m_path);
        settings.readAll({});
        // Each setter writes the file at once; the raw read right after shows the values without
        // any save call.
        settings.setSmtpFromName(CP("Секретарь, офис"));
        settings.setSmtpHost("mail.example.org");
        settings.setAutoModeOn(true);
        settings.setSmtpSecurity(StoredSettings::SmtpStartTls);
        // A path with characters outside code page 1251 survives.
        settings.setAutoModeBase(QString::fromUtf8("/home/u/日本/база.lmb"));

        const QVariantMap raw = rawValues(m_path);
        // The file holds the name as Unicode text, and reading it back gives the same bytes
        // through CP.
        QCOMPARE(raw.value("SMTPFromName").toString(), QString::fromUtf8("Секретарь, офис"));
        QCOMPARE(raw.value("AutoModeOn"), QVariant("1"));

        StoredSettings again(m_path);
        again.readAll({});
        QCOMPARE(again.smtpFromName(), CP("Секретарь, офис"));
        QCOMPARE(again.smtpHost(), QByteArray("mail.example.org"));
        QVERIFY(again.autoModeOn());
        QCOMPARE(again.smtpSecurity(), int(StoredSettings::SmtpStartTls));
        QCOMPARE(again.autoModeBase(), QString::fromUtf8("/home/u/日本/база.lmb"));
    }

    void handEditedTextWithComma()
    {
        // An unquoted comma makes the INI reader see a list; the text is still taken whole.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The unquoted comma makes QSettings read this value as a two-item list.
        file.write("[General]\nConfigID=29\nSMTPFromName=\xd0\x9e\xd1\x84\xd0\xb8\xd1\x81, 2\n");
        file.close();
        StoredSettings settings(m_path);
        settings.readAll({});
        // The list is joined back, so the whole text with its comma is kept.
        QCOMPARE(settings.smtpFromName(), CP("Офис, 2"));
    }

    // A named device's own mail settings replace the stored mail values it holds, in memory only:
    // the values it lacks stay, nothing else is taken from it, and neither file changes.
    void mailValuesFromAnotherFile()
    {
        writeRaw(m_path, { { "ConfigID", 29 }, { "SMTPHost", "mail.main.example" }, { "SMTPPort", 25 },
                             { "SMTPFromAddress", "office@main.example" }, { "AlertAddress", "" },
                             { "AutoModeIntervalMin", 5 } });
        const QString own = m_dir.filePath(QStringLiteral("own%1.ini").arg(m_count));
        // Spelled in other letter case, with a port that is not a number and a value that is
        // not a mail value.
        writeRaw(own, { { "smtphost", "mail.branch.example" }, { "SMTPPort", "many" },
                          { "AlertAddress", QStringLiteral("админ@branch.example") }, { "AutoModeIntervalMin", 60 },
                          { "ComPort", 7 } });
        StoredSettings settings(m_path);
        settings.readAll({});
        const QVariantMap storedBefore = rawValues(m_path);
        const QVariantMap ownBefore = rawValues(own);
        // Returns true once the file is read. "smtphost" matches in any letter case, the port
        // "many" is not a number so 25 stays, AlertAddress counts as a mail value, and the
        // interval and COM port are not taken.
        QVERIFY(settings.overrideMailValues(own));
        QCOMPARE(settings.smtpHost(), QByteArray("mail.branch.example"));
        QCOMPARE(settings.smtpPort(), 25);
        QCOMPARE(settings.smtpFromAddress(), QByteArray("office@main.example"));
        // The alert address is held as bytes converted with Cp1251::fromUnicode.
        QCOMPARE(settings.alertAddress(), Cp1251::fromUnicode(QStringLiteral("админ@branch.example")));
        QCOMPARE(settings.autoModeIntervalMin(), 5);
        QCOMPARE(settings.comPort(), 1);
        QCOMPARE(rawValues(m_path), storedBefore);
        QCOMPARE(rawValues(own), ownBefore);
        // A file that does not exist gives false.
        QVERIFY(!settings.overrideMailValues(m_dir.filePath(QStringLiteral("missing.ini"))));
    }
};

QTEST_GUILESS_MAIN(tst_core_stored_settings)
#include "tst_core_stored_settings.moc"
