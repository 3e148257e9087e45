#include "support/changing_mailbox_fixture.h"

using namespace device_check;

// The mailbox changes between the check's log-ins: callers leave messages, the owner deletes
// messages by telephone (the list closes up). After each check every message is delivered
// exactly once or is still new on the device, and every e-mail holds the audio of the message
// it is named after.
class tst_mail_check_changes : public QObject, public ChangingMailboxFixture {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(SelectModel(29)); }
    void init() { initChanges(); }
    void cleanup() { cleanupChanges(); }

    void mailboxChangesBetweenLogIns_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QByteArrayList>("commands");
        QTest::addColumn<bool>("deleteAfter");
        QTest::addColumn<QStringList>("sentFirst");
        QTest::addColumn<QStringList>("deviceAfterFirst");
        QTest::addColumn<QStringList>("sentSecond");
        QTest::addColumn<QString>("vanished");

        // The mailbox holds M0001 (old), M0002 and M0003 (new); M0004 is the message a caller
        // leaves during the check. "download 2" is between the two downloads, "finish" before
        // the closing log-in that deletes or marks read.
        const QByteArrayList deleteM3 { "phone-delete 25 M0003" };
        const QByteArrayList shift { "phone-delete 25 M0001", "add-message 25 NEW" };
        const QStringList both { "M0002", "M0003" };
        QTest::newRow("deleted before its download")
            << "download 2" << deleteM3 << true << QStringList { "M0002" } << QStringList { "M0001 old" }
            << QStringList() << "M0003";
        QTest::newRow("deleted after its download, before the deletion")
            << "finish" << deleteM3 << true << both << QStringList { "M0001 old" } << QStringList() << QString();
        QTest::newRow("new message in between")
            << "download 2" << QByteArrayList { "add-message 25 NEW" } << false << both
            << QStringList { "M0001 old", "M0002 old", "M0003 old", "M0004 new" } << QStringList { "M0004" }
            << QString();
        // The old message on top goes and a new one comes: every slot read before names another
        // message now.
        QTest::newRow("slots shift between downloads, deletion on")
            << "download 2" << shift << true << both << QStringList { "M0004 new" } << QStringList { "M0004" }
            << QString();
        QTest::newRow("slots shift between downloads, deletion off")
            << "download 2" << shift << false << both << QStringList { "M0002 old", "M0003 old", "M0004 new" }
            << QStringList { "M0004" } << QString();
        QTest::newRow("slots shift before the deletions")
            << "finish" << shift << true << both << QStringList { "M0004 new" } << QStringList { "M0004" }
            << QString();
    }

    void mailboxChangesBetweenLogIns()
    {
        QFETCH(QString, when);
        QFETCH(QByteArrayList, commands);
        QFETCH(bool, deleteAfter);
        QFETCH(QStringList, sentFirst);
        QFETCH(QStringList, deviceAfterFirst);
        QFETCH(QStringList, sentSecond);
        QFETCH(QString, vanished);

        QVERIFY(startDevice({ { "25", "63" } }));
        leaveMessage("25", false);
        leaveMessage("25");
        leaveMessage("25");
        QCOMPARE(deviceList("25"), QStringList({ "M0001 old", "M0002 new", "M0003 new" }));
        addMailbox("25", false, true, deleteAfter, {}, "owner@example.org");

        HookedDevice device(*m_ops);
        device.before = [&](const QString& point) {
            if (point != when)
                return;
            for (const QByteArray& command : commands) {
                if (command.endsWith("NEW"))
                    leaveMessage("25");
                else
                    QCOMPARE(m_device->control(command).left(2), QByteArray("OK"));
            }
        };
        const CheckResult first = check(device);
        const QByteArrayList lines = m_report->lines();
        QVERIFY2(first.ok(), lines.join('\n').constData());
        QCOMPARE(sentNames(), sentFirst);
        QCOMPARE(deviceList("25"), deviceAfterFirst);
        QCOMPARE(reportHas(lines, "удалено из ящика до загрузки"), !vanished.isEmpty());
        if (!vanished.isEmpty()) {
            const QByteArray vanishLine = CP(" удалено из ящика до загрузки");
            bool named = false;
            for (const QByteArray& l : lines)
                named = named || (l.contains(vanishLine) && l.contains(vanished.toLatin1() + ".wav"));
            QVERIFY2(named, lines.join('\n').constData());
        }
        QCOMPARE(filesBelow(m_temp), QStringList());

        // The next check delivers what arrived meanwhile, and nothing twice.
        device.before = nullptr;
        const CheckResult second = check(device);
        QVERIFY2(second.ok(), m_report->lines().join('\n').constData());
        QCOMPARE(sentNames(), sentFirst + sentSecond);
        for (const QString& entry : deviceList("25"))
            QVERIFY2(entry.endsWith(QLatin1String(" old")), qPrintable(entry));
    }
};

QTEST_GUILESS_MAIN(tst_mail_check_changes)
#include "tst_mail_check_changes.moc"
