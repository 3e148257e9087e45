/*
 * Qt Test cases for the message-file editor Ted_msgtable and for CopyFileWhole. Each case uses a
 * new SettingsEditorsFixture to build a model's base, gives the shared ed_msgtable editor a
 * ScriptedWavPlayer and loads one message table. File dialogs are answered by FileScript, and
 * reports are caught by CaptureNotifier. Source files are written into a QTemporaryDir. Copies
 * land under the base's messageFolder, where message n has its own numbered sub-folder. load()
 * must run before any case reads m_player.
 */
#include "core/file_copy.h"
#include "ui/editors/message_file_copy.h"
#include "ui/editors/settings_fixture.h"
#include "ui/editors/ted_msgtable.h"
#include "ui/kit/wav_player_bar.h"
#include "model/cp1251.h"
#include "model/memory_tree.h"
#include "model/table_editors.h"
#include "ui/shell/shell_fixture.h"
#include "support/capture_notifier.h"
#include "support/scripted_wav_player.h"
#include "support/test_wav.h"
#include "support/typing.h"
#include "tables/lx_table_msgtables.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

class tst_editors_msgtable : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<SettingsEditorsFixture> m_fixture;
    // A view of the player handed to the editor in load(); the editor holds the unique_ptr.
    ScriptedWavPlayer* m_player = nullptr;
    // Holds the source files that the dialog answers point at.
    QTemporaryDir m_sources;

    // ed_msgtable is a global editor; the cast takes it to be a Ted_msgtable.
    Ted_msgtable* editor() { return static_cast<Ted_msgtable*>(ed_msgtable); }
    LX_TABLE* message(int n) { return SettingsEditorsFixture::child(SettingsEditorsFixture::base().msgTables, n); }
    // Message n's folder is messageFolder plus 2000 + n and a slash, so message 5 gives
    // messageFolder + "2005/".
    QString subFolder(int n) { return SettingsEditorsFixture::base().messageFolder + QString::number(2000 + n) + '/'; }
    QString source(const char* name) { return m_sources.filePath(QString::fromLatin1(name)); }

    // The player is installed before LoadTable, so loading can open the message's file in it.
    void load(int model, int n)
    {
        m_fixture->buildBase(model);
        auto player = std::make_unique<ScriptedWavPlayer>();
        m_player = player.get();
        editor()->setPlayer(std::move(player));
        editor()->LoadTable(message(n));
    }

private slots:
    void init() { m_fixture = std::make_unique<SettingsEditorsFixture>(); }
    void cleanup()
    {
        // Cleared so no case can read a player from an earlier case.
        m_player = nullptr;
        m_fixture.reset();
    }

    // Every message of the model is edited here; the model without messages has none.
    void messagesOfEachModel_data() { addModelRows(); }
    void messagesOfEachModel()
    {
        QFETCH(int, model);
        m_fixture->buildBase(model);
        LX_TABLE* list = SettingsEditorsFixture::base().msgTables;
        QCOMPARE(list->RecordCount(), currentModel().MessageCount());
        // The model without messages stops here. Indices 5 and RecordCount() - 1 below need at
        // least six messages.
        if (list->RecordCount() == 0)
            return;
        for (int n : { 0, 5, list->RecordCount() - 1 })
            QCOMPARE(message(n)->Editor, ed_msgtable);
        load(model, 5);
        QCOMPARE(TLX_EDITOR::boundRecord(editor()->me), message(5)->FindRecord("Desc"));
        // A new message holds "-" as its name, shown as is, with the player disabled.
        QCOMPARE(editor()->me->text(), QStringLiteral("-"));
        QCOMPARE(editor()->me->toolTip(), QStringLiteral("имя файла"));
        QCOMPARE(editor()->stCaption->text(), QStringLiteral("сообщение 5 : -"));
        QCOMPARE(editor()->btOpen->text(), QStringLiteral("Обзор  ..."));
        QCOMPARE(editor()->bt_Remove->text(), QStringLiteral("Очистить ..."));
        QVERIFY(!editor()->mp1->isEnabled());
        // Typing into the name has no effect.
        typeText(editor()->me, QStringLiteral("abc"));
        QCOMPARE(editor()->me->text(), QStringLiteral("-"));
    }

    // "Обзор": the chosen file is copied into the message's sub-folder (made when missing),
    // replacing one of the same name, named in the table, and opened in the player.
    void browseCopiesAndNames()
    {
        load(29, 5);
        // A tree node is attached so its caption can be checked after the rename. It is detached
        // at the end because it lives on the stack.
        MemoryTreeNode node("x", message(5));
        message(5)->Node = &node;
        const QByteArray wav = writeTestWav(source("hello.wav"));
        QVERIFY(!wav.isEmpty());
        // The sub-folder does not exist yet, so the browse has to create it.
        QVERIFY(!QFileInfo::exists(subFolder(5)));

        // FileScript answers the next open-file dialog with the queued path and records the title,
        // filter and directory of each request.
        FileScript files;
        files.answers << source("hello.wav");
        editor()->btOpen->click();
        QCOMPARE(files.requests.size(), 1);
        QCOMPARE(files.requests[0].title, QStringLiteral("файлы сообщений"));
        QVERIFY(files.requests[0].filter.contains(QStringLiteral("*.wav")));
        QCOMPARE(files.requests[0].directory, SettingsEditorsFixture::base().messageFolder);

        // After the copy the bytes match, Desc holds the bare file name, State is 4, both captions
        // follow the name, and the player opens the copy instead of the source.
        QCOMPARE(readFile(subFolder(5) + "hello.wav"), wav);
        QCOMPARE(message(5)->FindRecord("Desc")->GetText(), QByteArray("hello.wav"));
        QCOMPARE(message(5)->State, qint8(4));
        QCOMPARE(node.caption(), CP("сообщение 5 : hello.wav"));
        QCOMPARE(editor()->stCaption->text(), QStringLiteral("сообщение 5 : hello.wav"));
        QCOMPARE(editor()->me->text(), QStringLiteral("hello.wav"));
        QCOMPARE(m_player->opened.last(), subFolder(5) + "hello.wav");
        QVERIFY(editor()->mp1->isEnabled());

        // The same name again replaces the file.
        const QByteArray other = writeTestWav(source("hello.wav"), 1000, 7);
        files.answers << source("hello.wav");
        editor()->btOpen->click();
        QCOMPARE(readFile(subFolder(5) + "hello.wav"), other);
        // Detached before node goes out of scope.
        message(5)->Node = nullptr;
    }

    // A cancelled dialog changes nothing; a copy that fails leaves the file already there as it
    // was and the name unchanged; a file the player refuses is reported and not named.
    void browseFailures()
    {
        load(28, 7);
        QVERIFY(QDir().mkpath(subFolder(7)));
        // The folder already holds hello.wav with "old" in it, so a failed copy can be shown to
        // leave it as it was.
        writeFile(subFolder(7) + "hello.wav", "old");
        CaptureNotifier notifier;
        FileScript files;

        // An empty answer is a cancelled dialog.
        files.answers << QString();
        editor()->btOpen->click();
        QCOMPARE(message(7)->FindRecord("Desc")->GetText(), QByteArray("-"));
        QCOMPARE(notifier.messages, QByteArrayList());

        // A missing source gives exactly one "Невозможно скопировать файл" message. Afterwards the
        // folder holds only the old file and no partial one.
        files.answers << source("none/hello.wav"); // does not exist
        editor()->btOpen->click();
        QCOMPARE(readFile(subFolder(7) + "hello.wav"), QByteArray("old"));
        QCOMPARE(message(7)->FindRecord("Desc")->GetText(), QByteArray("-"));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(notifier.messages[0].startsWith(CP("Невозможно скопировать файл: ")));
        QCOMPARE(QDir(subFolder(7)).entryList(QDir::Files), QStringList({ "hello.wav" }));

        notifier.messages.clear();
        writeTestWav(source("bad.wav"));
        // The player refuses the next open with error 2 and this text. The editor reports it as
        // "Ошибка 2: ..." and leaves Desc, the player and State unchanged.
        m_player->failNumber = 2;
        m_player->failText = QStringLiteral("формат не поддерживается");
        files.answers << source("bad.wav");
        editor()->btOpen->click();
        QCOMPARE(notifier.messages, QByteArrayList({ CP("Ошибка 2: формат не поддерживается") }));
        QCOMPARE(message(7)->FindRecord("Desc")->GetText(), QByteArray("-"));
        QVERIFY(!editor()->mp1->isEnabled());
        QCOMPARE(message(7)->State, qint8(1));
    }

    // "Очистить" names no file any more; the file stays in the folder.
    void clearKeepsTheFile()
    {
        load(29, 2);
        QVERIFY(QDir().mkpath(subFolder(2)));
        writeTestWav(subFolder(2) + "a.wav");
        // Desc is set and reloaded so the editor opens a.wav and enables the player before the
        // clear.
        QVERIFY(message(2)->FindRecord("Desc")->SetText("a.wav"));
        editor()->LoadTable(message(2));
        QVERIFY(editor()->mp1->isEnabled());
        editor()->bt_Remove->click();
        QCOMPARE(message(2)->FindRecord("Desc")->GetText(), QByteArray("-"));
        QCOMPARE(editor()->me->text(), QStringLiteral("-"));
        QCOMPARE(editor()->stCaption->text(), QStringLiteral("сообщение 2 : -"));
        QVERIFY(!editor()->mp1->isEnabled());
        QVERIFY(QFileInfo::exists(subFolder(2) + "a.wav"));
    }

    // Loading opens the message's file in the player when it is there; play, pause, stop.
    void loadingOpensThePlayer_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("present") << "hi.wav" << true << true;
        QTest::newRow("missing") << "hi.wav" << false << false;
        // This name leads one level above the message folder. The file exists there, yet the
        // player is expected to stay disabled.
        QTest::newRow("outside the folder") << "../hi.wav" << true << false;
    }
    void loadingOpensThePlayer()
    {
        QFETCH(QString, name);
        QFETCH(bool, present);
        QFETCH(bool, enabled);
        load(29, 9);
        QVERIFY(QDir().mkpath(subFolder(9)));
        if (present)
            writeTestWav(QDir::cleanPath(subFolder(9) + name));
        QVERIFY(message(9)->FindRecord("Desc")->SetText(name.toLatin1()));
        // Opens from load() are cleared so only the reload is counted.
        m_player->opened.clear();
        editor()->LoadTable(message(9));
        QCOMPARE(editor()->me->text(), name);
        QCOMPARE(editor()->mp1->isEnabled(), enabled);
        QCOMPARE(m_player->opened.size(), enabled ? 1 : 0);
        if (!enabled)
            return;
        editor()->mp1->bt_Play->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Playing);
        // The position is moved to 1500 ms so Stop can be seen setting it back to 0.
        m_player->advanceTo(1500);
        editor()->mp1->bt_Pause->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Paused);
        editor()->mp1->bt_Stop->click();
        QCOMPARE(m_player->state(), WavPlayer::State::Stopped);
        QCOMPARE(m_player->positionMs(), 0);
        // LeaveTable disables the player again.
        editor()->LeaveTable();
        QVERIFY(!editor()->mp1->isEnabled());
    }

    // A copy replaces the target only once complete.
    void copyFileWhole()
    {
        const QString target = m_sources.filePath(QStringLiteral("target.wav"));
        writeFile(target, "old");
        // A missing source or a folder gives false and leaves "old" in place. Copying a file onto
        // itself gives true with no change. A real copy replaces the old content.
        QVERIFY(!CopyFileWhole(m_sources.filePath(QStringLiteral("none.wav")), target));
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(!CopyFileWhole(m_sources.path(), target)); // a folder is no file
        QCOMPARE(readFile(target), QByteArray("old"));
        QVERIFY(CopyFileWhole(target, target));
        QCOMPARE(readFile(target), QByteArray("old"));
        const QByteArray wav = writeTestWav(m_sources.filePath(QStringLiteral("new.wav")), 300000);
        QVERIFY(CopyFileWhole(m_sources.filePath(QStringLiteral("new.wav")), target));
        QCOMPARE(readFile(target), wav);
    }
};

// Generates main() and runs the test functions; the moc include provides the Q_OBJECT code.
QTEST_MAIN(tst_editors_msgtable)
#include "tst_editors_msgtable.moc"
