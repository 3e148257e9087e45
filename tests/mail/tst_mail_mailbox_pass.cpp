/*
 * Exercises one mailbox check (MailboxPass) end to end against a fake device and a fake sender,
 * asserting on three things at once: the report lines, the ordered list of device calls, and the
 * files left in the temp, download and Unsent folders. Each test fills the fake mailbox with
 * descriptors, sets the box's keep, forward and delete switches with setMailboxSettings, runs one
 * pass and compares what was logged and done. Together the cases fix the rules of the pass. Only
 * new messages are handled, and a read failure ends the pass. A failed download or an unreadable
 * descriptor does not stop the others. A message is deleted only when it was kept somewhere, and a
 * stop request is honoured between operations. init builds fresh fixtures and a fresh temporary
 * tree for every test function, and cleanup checks that no notification was raised.
 */
#include "tables/lx_table_mailaccess.h"
#include "mail/mailbox_pass.h"
#include "mail/report_model.h"
#include "model/cp1251.h"
#include "support/capture_notifier.h"
#include "support/fake_mailbox_device.h"
#include "support/fake_message_sender.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Fixed time returned by the pass clock in runPass, so names built from the download time are
// predictable: 2026-12-13 03:04:55 yields the stamp 261213030455 in the fallback file name
// expected by unreadableDescriptor.
const QDateTime kNow(QDate(2026, 12, 13), QTime(3, 4, 55));

// Returns the marker "<missing>" instead of an empty array when the file cannot be opened, so a
// missing file never compares equal to empty expected content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Sorted by name and including hidden entries, so a leftover temporary or dot file in a folder
// makes the comparison fail.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below `folder`, with its path relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The helpers below rebuild, byte for byte, the report lines the pass writes; the "... " before
// the ending separates the action from its result such as "OK" or an error.
QByteArray connectLine(const QByteArray& owner, const QByteArray& end)
{
    return CP("Подключение к ящику ") + owner + "... " + end;
}

QByteArray countLine(int fresh, int total)
{
    return CP("Новых сообщений: ") + QByteArray::number(fresh) + CP(", всего сообщений: ")
        + QByteArray::number(total);
}

// n counts among the new messages only, not among all messages on the device: with one new message
// out of three, the line reads 1/1.
QByteArray downloadLine(int n, int of, const QByteArray& end)
{
    return CP("Загрузка сообщения ") + QByteArray::number(n) + '/' + QByteArray::number(of) + "... " + end;
}

QByteArray savedLine(const QByteArray& folder)
{
    return CP("Cообщение помещено в папку ") + folder;
}

QByteArray sendLine(const QByteArray& address, const QByteArray& end)
{
    return CP("Отправка сообщения на ") + address + "... " + end;
}

QByteArray deleteLine(const QByteArray& end)
{
    return CP("Удаление сообщений из устройства... ") + end;
}

QByteArray parkedLine()
{
    return CP("Cooбщение помещено в папку \\Unsent и будет отправлено позже.");
}

QByteArray keptNowhereLine()
{
    return CP("Сообщение оставлено в устройстве: оно не сохранено и не отправлено");
}

// Descriptors are colon-separated with the time stamp last as YYMMDDhhmmss; the expected names put
// that stamp first, then a duration and the second field. kDesc1 gives 070315143005-0m02s-77.wav,
// and the stamp 070316090000 of kDesc2 appears in the forwarded subject as 16.03.2007 9:00.
const char kDesc1[] = "1:77:8000:070315143005";
const char kName1[] = "070315143005-0m02s-77.wav";
const char kDesc2[] = "2:78:12000:070316090000";
const char kName2[] = "070316090000-0m03s-78.wav";
// No file name constant goes with kDesc3: in every test that uses it the message is old, so it is
// never downloaded.
const char kDesc3[] = "3:79:4000:070317100000";

} // namespace

// Every member is recreated in init, so no device state, report line or file carries over from one
// test function to the next.
class tst_mail_mailbox_pass : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_temp;
    QString m_unsent;
    std::unique_ptr<LX_TABLE_MAILACCESS> m_box;
    std::unique_ptr<FakeMailboxDevice> m_device;
    std::unique_ptr<FakeMessageSender> m_sender;
    std::unique_ptr<ReportModel> m_report;
    std::unique_ptr<CaptureNotifier> m_notifier;

    // Builds a pass over the shared fakes with the clock pinned to kNow; the stop tests build
    // their own pass instead because they install a stop callback and need no fixed clock.
    MailboxPassResult runPass()
    {
        MailboxPass pass(*m_device, *m_sender, *m_report, m_temp, m_unsent);
        pass.setClock([] { return kNow; });
        return pass.run(*m_box);
    }

    // Absolute path of a subfolder of the temporary tree; it is not created here, which lets tests
    // name folders that do not exist yet.
    QString folder(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The temp and Unsent paths end in a separator, so tests append file names to them
        // directly; only the temp folder exists at the start, while Unsent is left for the pass to
        // create.
        m_temp = m_dir->filePath("temp/");
        m_unsent = m_dir->filePath("Unsent/");
        QVERIFY(QDir().mkpath(m_temp));
        // In setMailboxSettings calls the arguments after the owner are, in this order, keep
        // locally, forward, delete, download folder and address, as the forwardedAndDeleted case
        // shows.
        m_box = std::make_unique<LX_TABLE_MAILACCESS>("25", "25", "0", nullptr);
        m_device = std::make_unique<FakeMailboxDevice>();
        m_sender = std::make_unique<FakeMessageSender>();
        m_report = std::make_unique<ReportModel>();
        m_notifier = std::make_unique<CaptureNotifier>();
    }

    void cleanup()
    {
        // No value was refused and no message box shown along the way.
        QCOMPARE(m_notifier->messages, QByteArrayList());
        // Dropped here and made anew in init, so each test function sees only the notifications
        // raised during its own pass.
        m_notifier.reset();
    }

    // The example of one check: three messages, one new, forwarded, not saved, deleted.
    void forwardedAndDeleted()
    {
        // The third argument sets whether the message is new: only the second of the three is new,
        // so the report reads 1 new of 3 and only that message is downloaded, sent and deleted.
        m_device->addMessage("25", kDesc1, false);
        const QByteArray wav = m_device->addMessage("25", kDesc2, true);
        m_device->addMessage("25", kDesc3, false);
        setMailboxSettings(*m_box, "25", false, true, true, {}, "owner@example.org");

        const MailboxPassResult result = runPass();
        QCOMPARE(m_report->lines(),
            QByteArrayList({ connectLine("25", "OK"), countLine(1, 3), downloadLine(1, 1, "OK"),
                sendLine("owner@example.org", "OK"), deleteLine("OK") }));
        QCOMPARE(result.failures, 0);
        QCOMPARE(result.downloaded, 1);
        QCOMPARE(m_sender->sends.size(), 1);
        QCOMPARE(m_sender->sends[0].address, QByteArray("owner@example.org"));
        QCOMPARE(m_sender->sends[0].subject, CP("Голосовое сообщение на ящик 25 в 16.03.2007 9:00"));
        QCOMPARE(m_sender->sends[0].fileName, QString(kName2));
        QVERIFY(m_sender->sends[0].bytes == wav);
        // A forward made by the pass is quiet, so a send failure raises no message box and cleanup
        // still finds the notifier empty.
        QVERIFY(m_sender->sends[0].quiet);
        // The fake numbers messages 5000, 5001 and so on in the order they were added; the second
        // message, kDesc2, is therefore 5001.
        QCOMPARE(m_device->calls, QStringList({ "read 25", "download 25 5001", "delete 25 5001" }));
        // Only the new message is deleted; the two old ones stay on the device.
        QCOMPARE(m_device->mailboxes["25"].messages.size(), 2);
        // Nothing is left in the temp folder but the empty staging folder.
        QCOMPARE(filesBelow(m_temp), QStringList());
    }

    // Neither kept locally nor forwarded: the pass reports the counts and leaves the messages new.
    void settingsOffLeaveMessagesNew()
    {
        m_device->addMessage("25", kDesc1, true);
        m_device->addMessage("25", kDesc2, false);
        m_device->addMessage("25", kDesc3, true);
        // With both keep and forward off, the pass stops after counting, even though deletion is
        // on.
        setMailboxSettings(*m_box, "25", false, false, true);
        const MailboxPassResult result = runPass();
        QCOMPARE(m_report->lines(), QByteArrayList({ connectLine("25", "OK"), countLine(2, 3) }));
        QCOMPARE(result.failures, 0);
        QCOMPARE(m_device->calls, QStringList { "read 25" });
        QVERIFY(m_device->mailboxes["25"].messages[0].isNew);
        QVERIFY(m_device->mailboxes["25"].messages[2].isNew);
    }

    void noNewMessages()
    {
        m_device->addMessage("25", kDesc1, false);
        setMailboxSettings(*m_box, "25", true, true, true, "x", "a@b");
        runPass();
        // No new message means no download, no send and no final log-in, even with every switch
        // on.
        QCOMPARE(m_report->lines(), QByteArrayList({ connectLine("25", "OK"), countLine(0, 1) }));
        QCOMPARE(m_device->calls, QStringList { "read 25" });
    }

    void readFailureEndsPass_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QByteArray>("end");
        // With failure zero no read failure is injected, so the 102 comes from the fake's own
        // password check; the other rows inject 100 and 105 and expect that number back in the
        // line.
        QTest::newRow("wrong password") << QByteArray("99") << 0 << CP("Ошибка 102");
        QTest::newRow("no answer") << QByteArray("63") << 100 << CP("Ошибка 100");
        QTest::newRow("busy") << QByteArray("63") << 105 << CP("Ошибка 105");
    }

    void readFailureEndsPass()
    {
        QFETCH(QByteArray, password);
        QFETCH(int, failure);
        QFETCH(QByteArray, end);
        m_device->addMessage("25", kDesc1);
        m_device->mailboxes["25"].password = password;
        // Zero stands for no injected failure, so nothing is put into readFailures for that row.
        if (failure)
            m_device->readFailures["25"] = failure;
        setMailboxSettings(*m_box, "25", true, false, true, folder("dl").toUtf8());
        const MailboxPassResult result = runPass();
        // A failed read ends the pass at once: not even the count line follows the connection
        // line, and one failure is counted.
        QCOMPARE(m_report->lines(), QByteArrayList { connectLine("25", end) });
        QCOMPARE(result.failures, 1);
        QCOMPARE(m_device->calls, QStringList { "read 25" });
    }

    // The download folder is named without a trailing separator and does not exist yet: it is
    // created and the file lands inside it.
    void localCopyIntoNewFolder()
    {
        // addMessage with no third argument adds a new message, hence the count of 2 new out of 2.
        const QByteArray wav1 = m_device->addMessage("25", kDesc1);
        const QByteArray wav2 = m_device->addMessage("25", kDesc2);
        const QByteArray dl = folder("messages").toUtf8();
        setMailboxSettings(*m_box, "25", true, false, false, dl);
        const MailboxPassResult result = runPass();
        QCOMPARE(m_report->lines(),
            QByteArrayList({ connectLine("25", "OK"), countLine(2, 2), downloadLine(1, 2, "OK"),
                savedLine(dl), downloadLine(2, 2, "OK"), savedLine(dl), CP("Отметка сообщений как прочитанных... OK") }));
        QCOMPARE(result.failures, 0);
        QCOMPARE(entries(dl), QStringList({ kName1, kName2 }));
        QVERIFY(readAll(dl + '/' + kName1) == wav1);
        QVERIFY(readAll(dl + '/' + kName2) == wav2);
        // Kept means read, in one closing log-in: a second pass finds nothing new even though
        // nothing was deleted.
        QCOMPARE(m_device->calls.last(), QStringLiteral("mark 25 6000,6001"));
        QVERIFY(!m_device->mailboxes["25"].messages[0].isNew);
        QVERIFY(!m_device->mailboxes["25"].messages[1].isNew);
    }

    void existingFileIsReplaced()
    {
        const QByteArray wav = m_device->addMessage("25", kDesc1);
        QVERIFY(QDir().mkpath(folder("dl")));
        QFile old(folder("dl") + '/' + kName1);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        // Here the folder is given with a trailing separator, the opposite of
        // localCopyIntoNewFolder, and the stale "old" file must be overwritten with the downloaded
        // bytes.
        setMailboxSettings(*m_box, "25", true, false, false, folder("dl").toUtf8() + '/');
        runPass();
        QVERIFY(readAll(folder("dl") + '/' + kName1) == wav);
    }

    // The first download fails midway: its line carries 1/2 and the error, the second 2/2 and
    // OK. The part of the first file is left nowhere, and the first message is not deleted.
    void downloadFailureThenSuccess()
    {
        const QByteArray wav1 = m_device->addMessage("25", kDesc1);
        const QByteArray wav2 = m_device->addMessage("25", kDesc2);
        // Keys of downloadFailures are "owner code"; here only the first message's download fails,
        // with error 12.
        m_device->downloadFailures["25 5000"] = 12;
        const QByteArray dl = folder("dl").toUtf8();
        setMailboxSettings(*m_box, "25", true, false, true, dl);
        const MailboxPassResult result = runPass();
        QCOMPARE(m_report->lines(),
            QByteArrayList({ connectLine("25", "OK"), countLine(2, 2), downloadLine(1, 2, CP("Ошибка 12")),
                downloadLine(2, 2, "OK"), savedLine(dl), deleteLine("OK") }));
        // The failed download counts as one failure, yet the pass still deletes the message it did
        // keep.
        QCOMPARE(result.failures, 1);
        QCOMPARE(m_device->calls.last(), QStringLiteral("delete 25 5001"));
        // No partial file from the failed download is left in the temp folder or the download
        // folder.
        QCOMPARE(filesBelow(m_temp), QStringList());
        QCOMPARE(entries(dl), QStringList { kName2 });
        QVERIFY(readAll(dl + '/' + kName2) == wav2);
        QCOMPARE(m_device->mailboxes["25"].messages.size(), 1);
        // The message whose download failed stays on the device and stays new, so the next pass
        // picks it up again.
        QVERIFY(m_device->mailboxes["25"].messages[0].isNew);

        // The next pass downloads it again, completely, under the same name.
        m_device->downloadFailures.clear();
        // This second pass now has only the one remaining message, finds no failure and deletes
        // it, which empties the mailbox.
        runPass();
        QVERIFY(readAll(dl + '/' + kName1) == wav1);
        QVERIFY(m_device->mailboxes["25"].messages.isEmpty());
    }

    // Deletion on and every download failed: the deletion line is still written and the device
    // is logged into once with an empty list.
    void allDownloadsFailed()
    {
        m_device->addMessage("25", kDesc1);
        m_device->downloadFailures["25 5000"] = 11;
        setMailboxSettings(*m_box, "25", true, false, true, folder("dl").toUtf8());
        runPass();
        QCOMPARE(m_report->lines(),
            QByteArrayList({ connectLine("25", "OK"), countLine(1, 1), downloadLine(1, 1, CP("Ошибка 11")),
                deleteLine("OK") }));
        // The delete call is still made with an empty code list, hence the trailing space after
        // the owner.
        QCOMPARE(m_device->calls, QStringList({ "read 25", "download 25 5000", "delete 25 " }));
        // Three log-ins: one for the read, one for the download and one for the empty deletion.
        QCOMPARE(m_device->logins, 3);
    }

    void deletionFailure()
    {
        m_device->addMessage("25", kDesc1);
        m_device->addMessage("25", kDesc2);
        // The fake refuses the deletion at index 0 of the list it receives with error 3; the pass
        // lists codes highest first (5001,5000), so the refused one is 5001, the message named
        // kName2.
        m_device->deleteFailure = 3;
        m_device->deleteFailAt = 0;
        setMailboxSettings(*m_box, "25", true, false, true, folder("dl").toUtf8());
        const MailboxPassResult result = runPass();
        // The refused deletion has a line of its own; the other one is still made.
        QCOMPARE(m_report->lines().mid(m_report->lines().size() - 2),
            QByteArrayList({ deleteLine(CP("Ошибка 3")),
                CP("Сообщение ") + QByteArray(kName2) + CP(" не удалено из устройства: Ошибка 3") }));
        QCOMPARE(result.failures, 1);
        QCOMPARE(m_device->calls.last(), QStringLiteral("delete 25 5001,5000"));
        // One of the two messages is gone, so the deletion of the other one was carried out
        // despite the refusal.
        QCOMPARE(m_device->mailboxes["25"].messages.size(), 1);
    }

    // A file of the message's name in the temp folder (left by the mailbox access window) is
    // used without a download.
    void tempFileUsedWithoutDownload()
    {
        m_device->addMessage("25", kDesc1);
        QFile left(m_temp + kName1);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("listened to already");
        left.close();
        setMailboxSettings(*m_box, "25", true, false, true, folder("dl").toUtf8());
        runPass();
        // No download call appears: the file already in the temp folder is taken as the message's
        // content.
        QCOMPARE(m_device->calls, QStringList({ "read 25", "delete 25 5000" }));
        QCOMPARE(readAll(folder("dl") + '/' + kName1), QByteArray("listened to already"));
        // The temp file is moved away rather than copied, so it no longer exists in the temp
        // folder.
        QVERIFY(!QFile::exists(m_temp + kName1));
    }

    // A descriptor without a usable time stamp: the message is still downloaded, under a name
    // made of the owner number, the record code and the time of the download; the line after
    // the download says what was wrong; the pass goes on with the next message.
    void unreadableDescriptor_data()
    {
        QTest::addColumn<QByteArray>("descriptor");
        QTest::addColumn<QByteArray>("problem");
        QTest::newRow("too few fields")
            << QByteArray("1:77:8000") << CP("Неполное описание сообщения \"1:77:8000\"");
        QTest::newRow("letters")
            << QByteArray("1:77:8000:07031A143005")
            << CP("Неверная отметка времени в описании сообщения \"1:77:8000:07031A143005\"");
        QTest::newRow("no such date")
            << QByteArray("1:77:8000:070230143005")
            << CP("Неверная отметка времени в описании сообщения \"1:77:8000:070230143005\"");
        QTest::newRow("no such time")
            << QByteArray("1:77:8000:070315253005")
            << CP("Неверная отметка времени в описании сообщения \"1:77:8000:070315253005\"");
        QTest::newRow("short stamp") << QByteArray(
            "1:77:8000:0703") << CP("Неверная отметка времени в описании сообщения \"1:77:8000:0703\"");
        // Escape sequences from the line never reach a terminal that shows the report.
        QTest::newRow("control bytes")
            << QByteArray("1:77:\x1b]0;owned\x07\x1b[2J\x7f")
            << CP("Неполное описание сообщения \"1:77:?]0;owned??[2J?\"");
        QTest::newRow("control bytes in the stamp")
            << QByteArray("1:77:8000:0703\x1b[31m")
            << CP("Неверная отметка времени в описании сообщения \"1:77:8000:0703?[31m\"");
    }

    void unreadableDescriptor()
    {
        QFETCH(QByteArray, descriptor);
        QFETCH(QByteArray, problem);
        const QByteArray wav = m_device->addMessage("25", descriptor);
        m_device->addMessage("25", kDesc2);
        // Sends succeed in this test, so the only failure counted is the unreadable descriptor.
        m_sender->failure = 0;
        const QByteArray dl = folder("dl").toUtf8();
        setMailboxSettings(*m_box, "25", true, true, true, dl, "owner@example.org");
        const MailboxPassResult result = runPass();
        // Built from the owner 25, the record code 5000 and kNow as yymmddhhmmss:
        // "message-25-5000-" plus 261213030455.
        const QByteArray fallback = "message-25-5000-261213030455.wav";
        QCOMPARE(m_report->lines(),
            QByteArrayList({ connectLine("25", "OK"), countLine(2, 2), downloadLine(1, 2, "OK"),
                problem + CP(", файл назван ") + fallback, savedLine(dl), sendLine("owner@example.org", "OK"),
                downloadLine(2, 2, "OK"), savedLine(dl), sendLine("owner@example.org", "OK"),
                deleteLine("OK") }));
        QCOMPARE(result.failures, 1);
        QVERIFY(readAll(dl + '/' + fallback) == wav);
        // Without a usable stamp, the subject carries a placeholder where the date would be.
        QCOMPARE(m_sender->sends[0].subject, CP("Голосовое сообщение на ящик 25 в <Неизвестная дата>"));
        // Both messages were kept, so both are deleted, again highest code first.
        QCOMPARE(m_device->calls.last(), QStringLiteral("delete 25 5001,5000"));
    }

    // A message is deleted from the device only when it is kept somewhere.
    void deletedOnlyWhenKept_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("folderKind"); // "ok", "uncreatable", "unwritable"
        QTest::addColumn<bool>("forward");
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<int>("sendFailure");
        QTest::addColumn<bool>("deleted");

        // Rows: when saving fails and nothing is forwarded, the message stays on the device; a
        // successful send or a parked copy counts as kept; an address containing '/' cannot be
        // parked, so only a saved copy keeps it.
        QTest::newRow("folder not creatable") << true << "uncreatable" << false << QByteArray() << 0 << false;
        QTest::newRow("file not writable") << true << "unwritable" << false << QByteArray() << 0 << false;
        QTest::newRow("folder not creatable, sent")
            << true << "uncreatable" << true << QByteArray("a@b.org") << 0 << true;
        QTest::newRow("folder not creatable, parked")
            << true << "uncreatable" << true << QByteArray("a@b.org") << 111 << true;
        QTest::newRow("send failed, parked") << false << "ok" << true << QByteArray("a@b.org") << 111 << true;
        QTest::newRow("send failed, not parkable")
            << false << "ok" << true << QByteArray("a/b@b.org") << 111 << false;
        QTest::newRow("saved, send failed, not parkable")
            << true << "ok" << true << QByteArray("a/b@b.org") << 111 << true;
    }

    void deletedOnlyWhenKept()
    {
        QFETCH(bool, save);
        QFETCH(QString, folderKind);
        QFETCH(bool, forward);
        QFETCH(QByteArray, address);
        QFETCH(int, sendFailure);
        QFETCH(bool, deleted);

        m_device->addMessage("25", kDesc1);
        QByteArray dl = folder("dl").toUtf8();
        // A folder two levels below an existing one; the pass creates only the last level, so
        // creating it fails.
        if (folderKind == "uncreatable")
            dl = folder("missing/dl").toUtf8(); // one level only is created
        if (folderKind == "unwritable") {
            // The message's name is taken by a folder: the copy cannot be written.
            QVERIFY(QDir().mkpath(dl + '/' + kName1));
        }
        // A nonzero sendFailure makes the fake sender fail with that number; 0 makes every send
        // succeed.
        m_sender->failure = sendFailure;
        setMailboxSettings(*m_box, "25", save, forward, true, dl, address);
        const MailboxPassResult result = runPass();

        const QByteArrayList lines = m_report->lines();
        // Whatever happens, the pass ends with the deletion line reporting OK, even when it
        // deletes nothing.
        QCOMPARE(lines.last(), deleteLine("OK"));
        QCOMPARE(m_device->calls.last(),
            deleted ? QStringLiteral("delete 25 5000") : QStringLiteral("delete 25 "));
        QCOMPARE(m_device->mailboxes["25"].messages.size(), deleted ? 0 : 1);
        // The kept-nowhere line appears exactly in the rows where the message is not deleted.
        QCOMPARE(lines.contains(keptNowhereLine()), !deleted);
        if (folderKind == "uncreatable")
            QVERIFY(lines.contains(CP("Не удалось создать папку ") + dl));
        if (folderKind == "unwritable")
            QVERIFY(lines.contains(CP("Не удалось записать сообщение в папку ") + dl));
        // The parked line is expected only when a forward failed and the address has no '/'; the
        // other failed rows are not checked for it.
        if (forward && sendFailure && !address.contains('/'))
            QVERIFY(lines.contains(parkedLine()));
        // Every failed send is counted as a failure, whether the message was parked or not.
        QVERIFY(result.failures > 0 || !sendFailure);
        // No temporary file of the copy is left in the download folder.
        if (QFileInfo(dl).isDir() && folderKind != "unwritable")
            QCOMPARE(entries(dl), save ? QStringList { kName1 } : QStringList());
        if (folderKind == "unwritable")
            QCOMPARE(entries(dl), QStringList { kName1 });
    }

    // A message parked already (a pass stopped before its deletion, say) is not parked twice:
    // the parked file stays as it was and the message counts as kept.
    void parkedOnlyOnce()
    {
        m_device->addMessage("25", kDesc1);
        QVERIFY(QDir().mkpath(m_unsent));
        const QString parked = m_unsent + "070315143005-0m02s-77!25!a@b.org.wav";
        QFile file(parked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("parked before");
        file.close();
        // Error 111 makes the send fail, so the pass turns to parking and finds the file already
        // there.
        m_sender->failure = 111;
        setMailboxSettings(*m_box, "25", false, true, true, {}, "a@b.org");
        runPass();
        // Still one file with its old content: the existing park is not overwritten or duplicated.
        QCOMPARE(entries(m_unsent), QStringList { parked.section('/', -1) });
        QCOMPARE(readAll(parked), QByteArray("parked before"));
        // The existing parked file counts as keeping the message, so it is deleted.
        QCOMPARE(m_device->calls.last(), QStringLiteral("delete 25 5000"));
    }

    // A stop during a download: that download ends with 101, no further device operation
    // runs, the remaining message stays new, nothing half-written is left.
    void stopDuringDownload()
    {
        m_device->addMessage("25", kDesc1);
        m_device->addMessage("25", kDesc2);
        bool stop = false;
        // Hook run by the fake on every device operation; when the second download starts it
        // raises the pass's stop flag and stops the device, which then fails that download with
        // 101.
        m_device->onOperation = [&](const QString& call) {
            if (call == QLatin1String("download 25 5001")) {
                stop = true;
                m_device->stop();
            }
        };
        const QByteArray dl = folder("dl").toUtf8();
        setMailboxSettings(*m_box, "25", true, false, true, dl);
        MailboxPass pass(*m_device, *m_sender, *m_report, m_temp, m_unsent);
        // The pass polls this callback for stop requests; no clock is set, since no name here
        // depends on the time.
        pass.setStopRequested([&] { return stop; });
        const MailboxPassResult result = pass.run(*m_box);
        QVERIFY(result.stopped);
        QCOMPARE(m_report->lines().last(), downloadLine(2, 2, CP("Ошибка 101")));
        // No delete call follows, not even for the first message that was already saved: after a
        // stop no further device operation runs.
        QCOMPARE(m_device->calls, QStringList({ "read 25", "download 25 5000", "download 25 5001" }));
        QCOMPARE(filesBelow(m_temp), QStringList());
        QCOMPARE(entries(dl), QStringList { kName1 });
        QVERIFY(m_device->mailboxes["25"].messages[1].isNew);
        // Both messages remain on the device.
        QCOMPARE(m_device->mailboxes["25"].messages.size(), 2);
    }

    // A stop asked for during a send: the message is handled to its end, then the pass stops.
    void stopDuringSend()
    {
        m_device->addMessage("25", kDesc1);
        m_device->addMessage("25", kDesc2);
        bool stop = false;
        // The flag is raised while the first send is in progress; the send still finishes, so its
        // line reads OK.
        m_sender->onSend = [&] { stop = true; };
        setMailboxSettings(*m_box, "25", false, true, true, {}, "a@b.org");
        MailboxPass pass(*m_device, *m_sender, *m_report, m_temp, m_unsent);
        pass.setStopRequested([&] { return stop; });
        const MailboxPassResult result = pass.run(*m_box);
        QVERIFY(result.stopped);
        QCOMPARE(m_report->lines().last(), sendLine("a@b.org", "OK"));
        // The second message is never downloaded and no deletion is made, so the first, forwarded
        // message also stays on the device.
        QCOMPARE(m_device->calls, QStringList({ "read 25", "download 25 5000" }));
        QVERIFY(m_device->mailboxes["25"].messages[1].isNew);
    }
};

QTEST_GUILESS_MAIN(tst_mail_mailbox_pass)
#include "tst_mail_mailbox_pass.moc"
