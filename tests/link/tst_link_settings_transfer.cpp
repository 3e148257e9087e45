// Reading a settings base from the device emulator and writing it there: every table of each
// model read field by field, a whole base written and read back with its message files and
// greetings, the question about files already on the device with each answer, a refused
// object, a skipped deletion, Stop during a read, a line dropped in the middle of a file, and
// values the base refuses when the texts read are applied.
#include "link/audio_codec.h"
#include "model/cp1251.h"
#include "settings_transfer_fixture.h"
#include "support/wav_builder.h"

#include <QtTest>
#include <cmath>

using FileAnswer = SettingsTransferUi::FileAnswer;

namespace {

// Builds a 16-bit PCM WAV of a sine tone; the phase advances as if sampled 8000 times a second, so
// 800 samples last 0.1 s, and the leading 8000 is the peak amplitude.
QByteArray toneWav(int samples, double hz)
{
    QList<int> values;
    for (int i = 0; i < samples; ++i)
        values += static_cast<int>(8000.0 * std::sin(2.0 * M_PI * hz * i / 8000.0));
    return WavBuilder::pcm16(values);
}

// The same tone in the device's ADPCM form, used to seed .lxm files in the emulator's state before
// a test starts.
QByteArray deviceAudio(int samples, double hz)
{
    QByteArray adpcm;
    wavToAdpcmData(toneWav(samples, hz), adpcm);
    return adpcm;
}

// What a WAV file becomes after a trip through the device's audio.
QByteArray throughDevice(const QByteArray& wav)
{
    // The conversion loses detail, so a file read back is compared with this double conversion
    // rather than with the WAV that was sent.
    QByteArray adpcm;
    QByteArray back;
    wavToAdpcmData(wav, adpcm);
    adpcmToWavData(adpcm, back);
    return back;
}

void setFileName(LX_TABLE* table, const QByteArray& name)
{
    // The key of the field holding the file name depends on the table, so it is taken from
    // SettingsTransfer.
    const QByteArray key = SettingsTransfer::fileFieldKey(*table);
    QVERIFY(table->FindRecord(key)->SetValue(name));
}

} // namespace

class TestLinkSettingsTransfer : public QObject {
    Q_OBJECT

private:
    // One fixture serves every test; cleanup stops it after each one, and each test starts it
    // again with its own model and device state.
    SettingsTransferFixture fx;

    // A base of `model` with varied values saved as the emulator's state, and kept as
    // `expected` for the comparison.
    void prepareVariedState(const QString& stateDir, const QString& expected)
    {
        // The base is built and varied, saved as the emulator's state, and only then copied;
        // QFile::copy does not overwrite an existing file, hence the remove before it.
        BuildBase(stateDir + "/settings.lxc");
        TransferData::varyIntegers(*SettingsBase::current().base);
        QVERIFY(SaveBase(stateDir + "/settings.lxc"));
        QFile::remove(expected);
        QVERIFY(QFile::copy(stateDir + "/settings.lxc", expected));
    }

private slots:
    // Cleared so that a port named in the environment plays no part in these tests.
    void initTestCase() { qunsetenv("LIREX_PORT"); }
    void cleanup() { fx.stop(); }

    void fullReadOfEachModel_data()
    {
        QTest::addColumn<int>("model");
        // The rows are the serial and USB variants of one series and a USB model of another.
        QTest::newRow("LX serial") << 29;
        QTest::newRow("LX USB") << 28;
        QTest::newRow("LY USB") << 58;
    }
    void fullReadOfEachModel()
    {
        QFETCH(int, model);
        QTemporaryDir keep;
        const QString expected = keep.filePath("expected.lxc");
        // The callback fills the emulator's state folder before it starts and also leaves a copy
        // for the comparison below.
        QVERIFY(fx.start(model, [&](const QString& dir) { prepareVariedState(dir, expected); }));
        QVERIFY(fx.connect());
        const QList<LX_TABLE*> tables = fx.allTables();
        QVERIFY(tables.size() > 20);
        auto transfer = fx.transfer(tables);
        // Message files are left out, so only field values are read.
        transfer->loadMessages = false;
        // ReadSettings returns the number of tables read without error, here all of them.
        QCOMPARE(transfer->ReadSettings(), tables.size());
        QCOMPARE(fx.linkUi.statuses.last(), CP("Настройки прочитаны успешно"));
        // The last progress counter shows tables done over tables in total.
        QCOMPARE(fx.ui.counters.last(), QByteArray::number(tables.size()) + '/' + QByteArray::number(tables.size()));
        // One status row per table.
        QCOMPARE(fx.ui.status.size(), tables.size());
        QCOMPARE(fx.ui.status.value(0), QByteArray("OK"));
        // An empty list means the base refused none of the values read.
        QVERIFY(transfer->ApplyReadTexts().isEmpty());
        const QString read = fx.work->filePath("read.lxc");
        QVERIFY(SaveBase(read));
        // The base as read must equal the varied state the emulator started with.
        TransferData::compareSettings(read, expected);
        QVERIFY(fx.linkUi.errors.isEmpty() && fx.linkUi.dialogues.isEmpty());
    }

    // Every table with message files and greetings goes to an empty device and comes back.
    void fullWriteAndReadBack()
    {
        QVERIFY(fx.start(29));
        SettingsBase& base = SettingsBase::current();
        TransferData::varyIntegers(*base.base);
        auto writer = fx.transfer(fx.allTables());
        QMap<QByteArray, QByteArray> sounds; // table name -> WAV sent
        // Three message tables and two mailboxes; the mailboxes' files are greetings.
        const QByteArrayList withFiles { "MsgTable(1)", "MsgTable(2)", "MsgTable(7)", "MAILBOX(0)", "MAILBOX(3)" };
        int i = 0;
        for (const QByteArray& name : withFiles) {
            LX_TABLE* table = fx.table(name);
            QVERIFY(table);
            const QByteArray file = "snd" + QByteArray::number(++i) + ".wav";
            // Each table gets a tone of its own length and pitch, so a file landing in the wrong
            // table would not compare equal: snd1.wav is 2200 samples at 390 Hz, snd5.wav is 5000
            // samples at 750 Hz.
            const QByteArray wav = toneWav(1500 + 700 * i, 300.0 + 90 * i);
            TransferData::writeFile(writer->localFolder(*table) + QString::fromLatin1(file), wav);
            setFileName(table, file);
            sounds.insert(name, wav);
        }
        const QString written = fx.work->filePath("written.lxc");
        // Saved after the file names are set, so the comparison after reading back includes them.
        QVERIFY(SaveBase(written));
        writer->messageFolder = base.messageFolder;

        QVERIFY(fx.connect());
        // n counts the writer's tables, all of which the write must finish without error.
        const int n = static_cast<int>(writer->tables.size());
        QCOMPARE(writer->WriteSettings(), n);
        // The device starts empty, so there is no existing file to ask about.
        QVERIFY(fx.ui.questions.isEmpty());
        QCOMPARE(fx.linkUi.statuses.last(), CP("Настройки записаны успешно"));
        // The device information is read once after the write.
        QCOMPARE(fx.ui.deviceInfoReads, 1);
        QVERIFY(fx.linkUi.dialogues.isEmpty());

        // Read back into a new base with a folder of its own.
        BuildBase(fx.work->filePath("back.lxc"));
        // A separate message folder means the files compared below can only be the ones read back
        // from the device.
        base.messageFolder = fx.work->filePath("back.messages/");
        auto reader = fx.transfer(fx.allTables());
        QCOMPARE(reader->ReadSettings(), n);
        QVERIFY(reader->ApplyReadTexts().isEmpty());
        QVERIFY(SaveBase(fx.work->filePath("back.lxc")));
        TransferData::compareSettings(fx.work->filePath("back.lxc"), written);
        // The counter restarts so that the names snd1.wav to snd5.wav come round in the same order
        // as when they were written.
        i = 0;
        for (const QByteArray& name : withFiles) {
            LX_TABLE* table = fx.table(name);
            const QString path = reader->localFolder(*table) + "snd" + QString::number(++i) + ".wav";
            QCOMPARE(TransferData::readFile(path), throughDevice(sounds.value(name)));
        }
    }

    // Four message tables with files on the device; the first two also have local files.
    void fileQuestion_data()
    {
        // Each list holds the answers in the order the questions come; a "for all" answer needs
        // fewer answers than there are tables.
        QTest::addColumn<QList<FileAnswer>>("answers");
        QTest::addColumn<QByteArrayList>("asked"); // the end of each question
        QTest::addColumn<QByteArrayList>("after"); // device file of each table afterwards
        QTest::addColumn<int>("result");
        const QByteArray replace = CP("Заменить?");
        const QByteArray remove = CP("Удалить?");
        // Tables 1 and 2 have new local files, so the question for them is about replacing; table
        // 3 names a file missing from its local folder and table 4 is given no local file, so the
        // question for both is about deleting. A local .wav reaches the device as .lxm, so
        // new1.wav becomes new1.lxm.
        QTest::newRow("yes and no") << QList<FileAnswer> { FileAnswer::Yes, FileAnswer::No, FileAnswer::Yes, FileAnswer::No }
                                    << QByteArrayList { replace, replace, remove, remove }
                                    << QByteArrayList { "new1.lxm", "OLD2.lxm", "", "OLD4.lxm" } << 4;
        // Replacing for all leaves the deletions still asked.
        QTest::newRow("yes for all replacements")
            << QList<FileAnswer> { FileAnswer::YesToAll, FileAnswer::Yes, FileAnswer::No }
            << QByteArrayList { replace, remove, remove } << QByteArrayList { "new1.lxm", "new2.lxm", "", "OLD4.lxm" }
            << 4;
        // Two answers cover four questions: the first settles both replacements, the second both
        // deletions.
        QTest::newRow("no for all") << QList<FileAnswer> { FileAnswer::NoToAll, FileAnswer::NoToAll }
                                    << QByteArrayList { replace, remove }
                                    << QByteArrayList { "OLD1.lxm", "OLD2.lxm", "OLD3.lxm", "OLD4.lxm" } << 4;
        // YesToAll given at the first deletion also deletes table 4's file without another
        // question.
        QTest::newRow("yes for all deletions")
            << QList<FileAnswer> { FileAnswer::No, FileAnswer::No, FileAnswer::YesToAll }
            << QByteArrayList { replace, replace, remove } << QByteArrayList { "OLD1.lxm", "OLD2.lxm", "", "" } << 4;
        // "Отмена" ends the write at once; nothing after it is written.
        QTest::newRow("cancel") << QList<FileAnswer> { FileAnswer::Yes, FileAnswer::Cancel }
                                << QByteArrayList { replace, replace }
                                << QByteArrayList { "new1.lxm", "OLD2.lxm", "OLD3.lxm", "OLD4.lxm" } << 1;
    }
    void fileQuestion()
    {
        QFETCH(QList<FileAnswer>, answers);
        QFETCH(QByteArrayList, asked);
        QFETCH(QByteArrayList, after);
        QFETCH(int, result);
        // Seeds the device folders 2001 to 2004, one per message table, with OLD1.lxm to OLD4.lxm.
        QVERIFY(fx.start(29, [](const QString& dir) {
            for (int m = 1; m <= 4; ++m)
                TransferData::writeFile(dir + QString("/files/200%1/OLD%1.lxm").arg(m), deviceAudio(800 * m, 500));
        }));
        QList<LX_TABLE*> tables;
        // Expands to the four tables in order, so tables.at(0) is MsgTable(1).
        QVERIFY(TablesNamed(*SettingsBase::current().base, "MsgTable(1-4)", tables, nullptr));
        auto transfer = fx.transfer(tables);
        for (int m = 1; m <= 2; ++m) {
            const QByteArray name = "new" + QByteArray::number(m) + ".wav";
            TransferData::writeFile(transfer->localFolder(*tables.at(m - 1)) + QString::fromLatin1(name), toneWav(900, 700));
            setFileName(tables.at(m - 1), name);
        }
        setFileName(tables.at(2), "OLD3.wav"); // named, but not here

        QVERIFY(fx.connect());
        // The answers are handed out in the order the questions are asked.
        fx.ui.answers = answers;
        QCOMPARE(transfer->WriteSettings(), result);
        // Exactly one question per expected question ending.
        QCOMPARE(fx.ui.questions.size(), asked.size());
        for (int q = 0; q < asked.size(); ++q)
            QVERIFY2(fx.ui.questions.at(q).endsWith(CP(": Файл уже существует. ") + asked.at(q)),
                fx.ui.questions.at(q).constData());
        // A question begins with the hint of the table it concerns.
        QVERIFY(fx.ui.questions.first().startsWith(tables.first()->GetHint()));
        for (int m = 1; m <= 4; ++m) {
            const QStringList files = fx.deviceFiles("200" + QByteArray::number(m));
            // The device folder listing is joined with commas; an empty string means the folder
            // was emptied.
            QCOMPARE(files.join(','), QString::fromLatin1(after.at(m - 1)));
        }
        // However the write ended, the device information is read again; no error was counted.
        QCOMPARE(fx.ui.deviceInfoReads, 1);
        QCOMPARE(fx.linkUi.statuses.last(), CP("Настройки записаны успешно"));
    }

    void mailboxGreetingMissingLocallyIsDeleted()
    {
        QVERIFY(fx.start(29, [](const QString& dir) {
            // Folder 60010 holds the greeting of MAILBOX(0), as the check at the end shows.
            TransferData::writeFile(dir + "/files/60010/GREET.lxm", deviceAudio(1000, 400));
        }));
        LX_TABLE* mailbox = fx.table("MAILBOX(0)");
        // The named greeting is not in the local folder, so the device's file is offered for
        // deletion.
        setFileName(mailbox, "nothere.wav");
        auto transfer = fx.transfer({ mailbox });
        QVERIFY(fx.connect());
        fx.ui.answers = { FileAnswer::Yes };
        QCOMPARE(transfer->WriteSettings(), 1);
        // Only one question is asked, about deleting, and it begins with the mailbox's hint.
        QCOMPARE(fx.ui.questions, QByteArrayList { mailbox->GetHint() + CP(": Файл уже существует. Удалить?") });
        QVERIFY(fx.deviceFiles("60010").isEmpty());
        // The deletion counts as a success for the row.
        QCOMPARE(fx.ui.status.value(0), QByteArray("OK"));
    }

    // A deletion the device keeps refusing is skipped: the row says so, the count does not.
    void skippedDeletionIsNoError()
    {
        QVERIFY(fx.start(29, [](const QString& dir) {
            TransferData::writeFile(dir + "/files/2001/OLD1.lxm", deviceAudio(1000, 400));
        }));
        auto transfer = fx.transfer({ fx.table("MsgTable(1)"), fx.table("MsgTable(2)") });
        QVERIFY(fx.connect());
        // Makes the emulator fail the coming deletion on every retry, so the link raises an error
        // dialogue.
        QVERIFY(fx.device->control("err del 16 3").startsWith("OK"));
        // Yes answers the deletion question; Skip answers the error dialogue that follows.
        fx.ui.answers = { FileAnswer::Yes };
        fx.linkUi.answers = { StepResult::Skip };
        // Both tables count as written, because a skipped deletion is not an error.
        QCOMPARE(transfer->WriteSettings(), 2);
        QCOMPARE(fx.ui.status.value(0), CP("Пропущено"));
        QCOMPARE(fx.ui.status.value(1), QByteArray("OK"));
        // Only the refused deletion raised a dialogue.
        QCOMPARE(fx.linkUi.dialogues.size(), 1);
        QCOMPARE(fx.linkUi.statuses.last(), CP("Настройки записаны успешно"));
        // OLD1.lxm is still there because its deletion was skipped.
        QCOMPARE(fx.deviceFiles("2001"), QStringList { "OLD1.lxm" });
    }

    // A refused object is skipped and counted; a refused mailbox keeps its greeting untouched.
    void refusedObject()
    {
        QVERIFY(fx.start(29));
        LX_TABLE* sysParam = fx.table("SYSPARAM");
        LX_TABLE* mailbox = fx.table("MAILBOX(0)");
        LX_TABLE* menu = fx.table("MENU(0)");
        auto transfer = fx.transfer({ sysParam, mailbox, menu });
        TransferData::writeFile(transfer->localFolder(*mailbox) + "hello.wav", toneWav(800, 600));
        setFileName(mailbox, "hello.wav");
        QVERIFY(fx.connect());
        // These two commands make the emulator refuse SYSPARAM and MAILBOX(0), as the dialogues
        // expected below show.
        QVERIFY(fx.device->control("refuse 0 on").startsWith("OK"));
        QVERIFY(fx.device->control("refuse 600 on").startsWith("OK"));
        // One Skip for each refusal.
        fx.linkUi.answers = { StepResult::Skip, StepResult::Skip };
        // Only MENU(0) is counted as written.
        QCOMPARE(transfer->WriteSettings(), 1);
        QCOMPARE(fx.linkUi.dialogues,
            (QByteArrayList { sysParam->GetHint() + CP(": Неверное значение поля"),
                mailbox->GetHint() + CP(": Неверное значение поля") }));
        QCOMPARE(fx.ui.status.value(0), CP("Пропущено"));
        QCOMPARE(fx.ui.status.value(1), CP("Пропущено"));
        QCOMPARE(fx.ui.status.value(2), QByteArray("OK"));
        // Unlike a skipped deletion, each skipped object counts as an error in the summary.
        QCOMPARE(fx.linkUi.statuses.last(), CP("Ошибок при записи: 2"));
        // hello.wav never reached the device, because its mailbox was skipped.
        QVERIFY(fx.deviceFiles("60010").isEmpty());
    }

    // Stop ends the read; the tables not reached count as errors, and nothing is applied.
    void stopDuringRead()
    {
        QVERIFY(fx.start(29));
        QList<LX_TABLE*> tables;
        // Eleven tables: SYSPARAM and MENU(0) to MENU(9).
        QVERIFY(TablesNamed(*SettingsBase::current().base, "SYSPARAM,MENU(0-9)", tables, nullptr));
        auto transfer = fx.transfer(tables);
        QVERIFY(fx.connect());
        // The device falls silent at the fourth table; Stop comes while its read waits.
        fx.ui.onBegin = [&](int k) {
            // onBegin receives the index of the table about to be read; index 3 is MENU(2), the
            // fourth table.
            if (k != 3)
                return;
            fx.device->control("silence on");
            // Stop fires 300 ms later in the link object's context, while the read waits for an
            // answer that never comes.
            QTimer::singleShot(300, fx.link.get(), [&] { fx.link->stop(); });
        };
        const int ok = transfer->ReadSettings();
        // ok counts only the tables read before the stop.
        QVERIFY(ok < tables.size());
        // Every table not read counts as an error; with three tables read, for example, the count
        // is 11 - 3 = 8.
        QCOMPARE(fx.linkUi.statuses.last(), CP("Ошибок при чтении: ") + QByteArray::number(tables.size() - ok));
        // Rows are reported only for the tables reached before the stop.
        QVERIFY(fx.ui.status.size() <= 3);
        for (LX_TABLE* table : tables)
            QCOMPARE(int(table->State), 1);
    }

    // A file the user skips leaves its table read: the value text is kept (and applied by
    // "Готово"), the row says "Ошибка", and the summary counts the files not loaded besides
    // the tables that failed. Tables: SYSPARAM, MsgTable(1), MsgTable(2), MAILBOX(0).
    void skippedFileKeepsItsTable_data()
    {
        // filesFailing holds indices into the table list below, from 1 to 3; index 0 is SYSPARAM,
        // which has no file.
        QTest::addColumn<QList<int>>("filesFailing");
        QTest::addColumn<bool>("sysParamFails");
        QTest::addColumn<int>("ok");
        QTest::addColumn<QString>("summary");
        QTest::newRow("all loaded") << QList<int> {} << false << 4 << "Настройки прочитаны успешно";
        QTest::newRow("one message file") << QList<int> { 1 } << false << 4
                                          << "Настройки прочитаны, не загружено файлов: 1";
        QTest::newRow("a message file and a greeting")
            << QList<int> { 2, 3 } << false << 4 << "Настройки прочитаны, не загружено файлов: 2";
        // A refused SYSPARAM takes one table off the count, so 3 are read.
        QTest::newRow("with a failed table") << QList<int> { 3 } << true << 3
                                             << "Ошибок при чтении: 1, не загружено файлов: 1";
    }
    void skippedFileKeepsItsTable()
    {
        QFETCH(QList<int>, filesFailing);
        QFETCH(bool, sysParamFails);
        QFETCH(int, ok);
        QFETCH(QString, summary);
        QVERIFY(fx.start(29, [](const QString& dir) {
            // Device files for MsgTable(1), MsgTable(2) and the greeting of MAILBOX(0), in folders
            // 2001, 2002 and 60010.
            TransferData::writeFile(dir + "/files/2001/ONE.lxm", deviceAudio(900, 400));
            TransferData::writeFile(dir + "/files/2002/TWO.lxm", deviceAudio(900, 500));
            TransferData::writeFile(dir + "/files/60010/GREET.lxm", deviceAudio(900, 600));
        }));
        const QList<LX_TABLE*> tables { fx.table("SYSPARAM"), fx.table("MsgTable(1)"), fx.table("MsgTable(2)"),
            fx.table("MAILBOX(0)") };
        auto transfer = fx.transfer(tables);
        QVERIFY(fx.connect());
        if (sysParamFails)
            QVERIFY(fx.device->control("refuse 0 on geto").startsWith("OK"));
        // Each failing download is refused on all three tries, then skipped.
        fx.ui.onBegin = [&](int k) {
            // Armed as each table begins, so only the downloads for the listed indices fail.
            if (filesFailing.contains(k))
                fx.device->control("err dl 16 3");
        };
        // One Skip per failing file, plus one for the refused SYSPARAM.
        fx.linkUi.answers = QList<StepResult>(filesFailing.size() + (sysParamFails ? 1 : 0), StepResult::Skip);

        QCOMPARE(transfer->ReadSettings(), ok);
        QCOMPARE(Cp1251::toUnicode(fx.linkUi.statuses.last()), summary);
        // filesNotLoaded lists the indices of the tables whose file was skipped, in reading order.
        QCOMPARE(transfer->filesNotLoaded, filesFailing);
        // The names line up with the table indices; a device .lxm file arrives locally as .wav,
        // and SYSPARAM at index 0 has no file.
        const QStringList names { "", "ONE.wav", "TWO.wav", "GREET.wav" };
        for (int k = 1; k < 4; ++k) {
            const bool failed = filesFailing.contains(k);
            QCOMPARE(fx.ui.status.value(k), failed ? CP("Ошибка") : QByteArray("OK"));
            // The table's values are kept even when its file was not loaded.
            QVERIFY2(!transfer->readTexts.at(k).isEmpty(), "the table's values are kept");
            QCOMPARE(QFileInfo::exists(transfer->localFolder(*tables.at(k)) + names.at(k)), !failed);
        }
        // SYSPARAM keeps a text only when it was read.
        QCOMPARE(transfer->readTexts.at(0).isEmpty(), sysParamFails);
        // Applying every kept text, including those of tables whose file failed, is refused
        // nowhere.
        QVERIFY(transfer->ApplyReadTexts().isEmpty());
    }

    // A line dropped in the middle of a file leaves the local file of that name as it was.
    void droppedLineMidFile()
    {
        QVERIFY(fx.start(29, [](const QString& dir) {
            // 80000 samples make 10 s of tone, long enough for the read to report percentage
            // progress before it ends.
            TransferData::writeFile(dir + "/files/2001/BIG.lxm", deviceAudio(80000, 450));
        }));
        LX_TABLE* table = fx.table("MsgTable(1)");
        auto transfer = fx.transfer({ table });
        const QString local = transfer->localFolder(*table) + "BIG.wav";
        // A local file of the same name with known contents, to show that the failed read leaves
        // it alone.
        TransferData::writeFile(local, "the earlier recording");
        QVERIFY(fx.connect());
        // The hook acts on the first progress status ending in '%' and clears itself first, so the
        // line is dropped once, in the middle of the download.
        fx.hooked.onStatus = [&](const QByteArray& text) {
            if (text.endsWith('%')) {
                fx.hooked.onStatus = nullptr;
                fx.device->control("drop");
            }
        };
        // Stop answers the error dialogue that follows the drop.
        fx.linkUi.answers = { StepResult::Stop };
        QCOMPARE(transfer->ReadSettings(), 0);
        // No value text is kept for the table.
        QVERIFY(transfer->readTexts.value(0).isEmpty());
        QCOMPARE(TransferData::readFile(local), QByteArray("the earlier recording"));
        // Only BIG.wav is in the folder, so no partial file is left beside it.
        QCOMPARE(QDir(transfer->localFolder(*table)).entryList(QDir::Files), QStringList { "BIG.wav" });
    }

    // Values the base refuses are reported table by table; the rest is applied.
    void refusedValuesReported()
    {
        QVERIFY(fx.start(29));
        LX_TABLE* sysParam = fx.table("SYSPARAM");
        LX_TABLE* mailbox = fx.table("MAILBOX(1)");
        auto transfer = fx.transfer({ sysParam, mailbox });
        // The texts start as the tables' current values, so only the words changed below differ.
        transfer->readTexts = { sysParam->GetDeviceText(), mailbox->GetDeviceText() };
        // DeviceFields gives the fields a text holds in order: word 0 belongs to the first field
        // and word 1 to the second.
        LX_RECORD* first = sysParam->DeviceFields(transfer->readTexts.at(0)).first().record;
        LX_RECORD* second = sysParam->DeviceFields(transfer->readTexts.at(0)).at(1).record;
        QList<QByteArray> words = transfer->readTexts.at(0).split(' ');
        // Picking whichever of 55 and 66 differs from the current value makes sure the second
        // field really changes.
        const QByteArray changedSecond = second->GetValue() == "55" ? "66" : "55";
        // x9 is a value the first field does not accept.
        words[0] = "x9";
        words[1] = changedSecond;
        transfer->readTexts[0] = words.join(' ');
        // The leading characters of the mailbox text, as many as the OwnerNum value has, are
        // overwritten with 777.
        transfer->readTexts[1].replace(0, mailbox->FindRecord("OwnerNum")->GetValue().size(), "777");
        const QByteArray before = first->GetValue();

        // Records notifications; none are expected, because refusals come back in the returned
        // list.
        CaptureNotifier boxes;
        const QList<RefusedValue> refused = transfer->ApplyReadTexts();
        // Only x9 is refused; the table index, key, description, text and a reason identify it.
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().table, 0);
        QCOMPARE(refused.first().key, first->Key);
        QCOMPARE(refused.first().description, first->Description);
        QCOMPARE(refused.first().text, QByteArray("x9"));
        QVERIFY(!refused.first().reason.isEmpty());
        QVERIFY(boxes.messages.isEmpty());
        // The refused field keeps its old value while the other changes, in the same table and in
        // the mailbox, are applied.
        QCOMPARE(first->GetValue(), before);
        QCOMPARE(second->GetValue(), changedSecond);
        QCOMPARE(mailbox->FindRecord("OwnerNum")->GetValue(), QByteArray("777"));
    }
};

QTEST_GUILESS_MAIN(TestLinkSettingsTransfer)
#include "tst_link_settings_transfer.moc"
