/*
 * Tests Ted_mailbox, the mailbox editor, on an EditorBase fixture that open() builds per test.
 * open() also puts a ScriptedWavPlayer into the mp1 bar and loads one mailbox. A mailbox whose
 * OwnerNum is "-" is free and offers only creation. Creating it through the owner dialog answered
 * by ownerDialog fills the owner and password and shows the pages, and deleting it frees it again
 * while keeping its other records. Other tests cover copying from other mailboxes in use, refusals
 * in text boxes, and the greeting file. Browsing goes through FileDialogSeam, copies the chosen
 * wav into the mailbox's greeting folder and opens it in the player.
 */
#include "ui/editors/ted_mailbox.h"
#include "ui/kit/tfrm_editbox.h"
#include "ui/kit/wav_player_bar.h"
#include "settings_editor_fixture.h"
#include "support/capture_notifier.h"
#include "support/scripted_wav_player.h"
#include "support/typing.h"
#include "tables/lx_table_mailboxes.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

namespace {

// Parent folders are created first, since greeting folders need not exist yet. A failed open ends
// only this helper, with the failure recorded.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A missing or unreadable file reads as empty bytes, so a comparison fails instead of the test
// stopping.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the owner-number dialog with `text` (OK) or cancels it.
ScriptedModals::Answer ownerDialog(const QString& text, bool ok = true)
{
    // The dialog is accepted only if it has the expected title and label and starts empty; any
    // other dialog is rejected. On the cancel path the text is still entered before rejecting, so
    // the test shows that text typed into a cancelled dialog is ignored.
    return [text, ok](QDialog& dialog) {
        auto& box = static_cast<Tfrm_editbox&>(dialog);
        if (box.windowTitle() != QStringLiteral("Создать почтовый ящик")
            || box.lb_00->text() != QStringLiteral("Номер владельца почтового ящика")
            || !box.me_01->text().isEmpty())
            return int(QDialog::Rejected);
        box.me_01->setText(text);
        if (!ok)
            return int(QDialog::Rejected);
        box.accept();
        return int(QDialog::Accepted);
    };
}

} // namespace

class tst_editors_mailbox : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<EditorBase> m_base;
    std::unique_ptr<Ted_mailbox> m_editor;
    ScriptedWavPlayer* m_player = nullptr;
    LX_TABLE* m_table = nullptr;

    // m_player keeps a plain pointer to the player after ownership moves into mp1, so tests can
    // script and inspect it.
    void open(int model, int mailbox = 3)
    {
        m_base = std::make_unique<EditorBase>(model);
        m_editor = std::make_unique<Ted_mailbox>();
        auto player = std::make_unique<ScriptedWavPlayer>();
        m_player = player.get();
        m_editor->mp1->setPlayer(std::move(player));
        m_table = mailbox_(mailbox);
        m_editor->LoadTable(m_table);
    }
    LX_TABLE* mailbox_(int m) { return EditorBase::child(m_base->base().mailboxes, m); }
    LX_RECORD* rec(const char* key) { return m_table->FindRecord(key); }
    // Setting an owner number puts a mailbox in use. Tests call LoadTable again afterwards because
    // the editor reads this when loading.
    void inUse(int m, const char* owner) { mailbox_(m)->FindRecord("OwnerNum")->SetValue(owner); }
    QString greetingFolder() const
    {
        // The folder is the base's messageFolder plus this mailbox's Value plus "10/".
        return m_base->base().messageFolder + QString::fromLatin1(m_table->Value) + QStringLiteral("10/");
    }

private slots:
    void cleanup()
    {
        m_editor.reset();
        m_base.reset();
        // The file dialog hook is global, so it is removed to keep it from reaching the next test.
        FileDialogSeam::install(nullptr);
    }

    void freeMailboxOffersOnlyCreation_data() { addModelRows(); }
    void freeMailboxOffersOnlyCreation()
    {
        QFETCH(int, model);
        open(model);
        // A free mailbox shows "свободен" in place of an owner, and only the create button is
        // shown and enabled.
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("ящик 3: свободен"));
        QVERIFY(m_editor->PageControl1->isHidden());
        QVERIFY(!m_editor->bt_CreateMailbox->isHidden());
        QVERIFY(m_editor->bt_CreateMailbox->isEnabled());
        QVERIFY(m_editor->bt_DeleteMailbox->isHidden());
        QVERIFY(!m_editor->bt_DeleteMailbox->isEnabled());
        QVERIFY(m_editor->cb_Copy->isHidden());
        QVERIFY(m_editor->lb_Copy->isHidden());
        // When the mailbox is free, the owner box is left unbound.
        QCOMPARE(TLX_EDITOR::boundRecord(m_editor->me_01), nullptr);
    }

    void mailboxInUseIsBound_data() { addModelRows(); }
    void mailboxInUseIsBound()
    {
        QFETCH(int, model);
        open(model);
        inUse(3, "215");
        // Records are changed first and loaded afterwards, so the checks below show values read at
        // load time.
        rec("AutoRemoveOld")->SetText("1");
        rec("AnnounceMode")->SetText("2");
        rec("CallFwdNum")->SetText("5551234");
        m_editor->LoadTable(m_table);

        // Control object names are paired with the record keys they must be bound to; each name is
        // found with findChild.
        const std::pair<const char*, const char*> bound[] = { { "me_01", "OwnerNum" }, { "me_02", "Pwd" },
            { "me_03", "MaxSizeMin" }, { "me_04", "MaxMsgs" }, { "me_05", "DaysToKeep" },
            { "ch_06", "AutoRemoveOld" }, { "rg_12", "ReverseOrder" }, { "me_10", "Greet" },
            { "rg_11", "AlwaysPlayGreeting" }, { "rg_20", "AnnounceMode" }, { "me_21", "AnnouncePeriodMin" },
            { "me_22", "AnnounceWaitRings" }, { "me_23", "AnnouncePhone" }, { "rg_30", "CallFwdMode" },
            { "me_31", "CallFwdWaitRings" }, { "me_32", "CallFwdNum" } };
        for (const auto& [name, key] : bound) {
            auto* control = m_editor->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QCOMPARE(TLX_EDITOR::boundRecord(control), rec(key));
        }
        // "AutoRemoveOld" shares its code with "DaysToKeep" and is edited by ch_06.
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("ящик 3: 215"));
        QVERIFY(!m_editor->PageControl1->isHidden());
        QVERIFY(m_editor->bt_CreateMailbox->isHidden());
        QVERIFY(!m_editor->bt_DeleteMailbox->isHidden());
        QVERIFY(!m_editor->cb_Copy->isHidden());
        QCOMPARE(m_editor->me_01->text(), QStringLiteral("215"));
        QCOMPARE(m_editor->me_02->text(), QStringLiteral("63"));
        QVERIFY(m_editor->ch_06->isChecked());
        QCOMPARE(m_editor->rg_20Buttons->checkedId(), 2);
        QCOMPARE(m_editor->me_32->text(), QStringLiteral("5551234"));
        // No greeting is set, so me_10 shows "-" and the player stays disabled.
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("-"));
        QVERIFY(!m_editor->mp1->isEnabled());
        QCOMPARE(m_editor->PageControl1->count(), 4);
    }

    // Worked rows: " 123456789012 " is trimmed into a twelve-digit owner, and the password keeps
    // its first ten digits. "7" is a valid owner but too short for a password, so one message
    // appears and "63" stays. An empty answer leaves the mailbox free with one message, and "12a"
    // leaves it free with two.
    void creatingGivesOwnerAndPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("owner");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("messages");
        QTest::newRow("three digits") << QStringLiteral("215") << QByteArray("215") << QByteArray("215") << 0;
        QTest::newRow("twelve digits") << QStringLiteral(" 123456789012 ") << QByteArray("123456789012")
                                       << QByteArray("1234567890") << 0;
        QTest::newRow("one digit: password refused")
            << QStringLiteral("7") << QByteArray("7") << QByteArray("63") << 1;
        QTest::newRow("empty: stays free") << QString() << QByteArray("-") << QByteArray("63") << 1;
        QTest::newRow("letters refused") << QStringLiteral("12a") << QByteArray("-") << QByteArray("63") << 2;
    }
    void creatingGivesOwnerAndPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, owner);
        QFETCH(QByteArray, password);
        QFETCH(int, messages);
        open(29);
        QList<LX_TABLE*> selected;
        // The selector is expected to get this mailbox exactly once, even in rows where it stays
        // free.
        m_editor->setNodeSelector([&selected](LX_TABLE* table) { selected.append(table); });
        CaptureNotifier notifier;
        ScriptedModals modals;
        modals.expect(ownerDialog(typed));
        m_editor->bt_CreateMailbox->click();
        QVERIFY(modals.done());
        QCOMPARE(modals.unexpected, QStringList());
        QCOMPARE(rec("OwnerNum")->GetValue(), owner);
        QCOMPARE(rec("Pwd")->GetValue(), password);
        QCOMPARE(notifier.messages.size(), messages);
        QCOMPARE(selected, QList<LX_TABLE*> { m_table });
        const bool free = owner == "-";
        QCOMPARE(m_editor->PageControl1->isHidden(), free);
        QCOMPARE(m_editor->bt_CreateMailbox->isHidden(), !free);
        if (!free)
            QCOMPARE(m_editor->stCaption->text(), QStringLiteral("ящик 3: ") + QString::fromLatin1(owner));
    }

    void cancelledCreationChangesNothing()
    {
        open(29);
        ScriptedModals modals;
        modals.expect(ownerDialog(QStringLiteral("215"), false));
        m_editor->bt_CreateMailbox->click();
        QCOMPARE(rec("OwnerNum")->GetValue(), QByteArray("-"));
        // A cancelled dialog leaves OwnerNum at "-" and State at 1.
        QCOMPARE(m_table->State, qint8(1));
    }

    // Deleting frees the mailbox and keeps everything else; creating it again shows it all.
    void deletingKeepsTheSettings()
    {
        open(29);
        inUse(3, "215");
        rec("Greet")->SetText("hello.wav");
        rec("MaxMsgs")->SetText("99");
        rec("CallFwdMode")->SetText("1");
        m_editor->LoadTable(m_table);
        {
            ScriptedModals modals;
            // Answering No to the question leaves the owner as it was; only Yes frees the mailbox.
            modals.answerQuestion(ModalResult::No);
            m_editor->bt_DeleteMailbox->click();
            QCOMPARE(modals.seen, QStringList { QStringLiteral("Ящик будет удален. Продолжить?") });
            QCOMPARE(rec("OwnerNum")->GetValue(), QByteArray("215"));
        }
        ScriptedModals modals;
        modals.answerQuestion(ModalResult::Yes);
        m_editor->bt_DeleteMailbox->click();
        QCOMPARE(rec("OwnerNum")->GetValue(), QByteArray("-"));
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("ящик 3: свободен"));
        QVERIFY(m_editor->PageControl1->isHidden());
        QCOMPARE(rec("Greet")->GetValue(), QByteArray("hello.wav"));

        // Creating again with a new owner shows the greeting, message limit and forward mode kept
        // from before the delete.
        modals.expect(ownerDialog(QStringLiteral("300")));
        m_editor->bt_CreateMailbox->click();
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("hello.wav"));
        QCOMPARE(m_editor->me_04->text(), QStringLiteral("99"));
        QCOMPARE(m_editor->rg_30Buttons->checkedId(), 1);
    }

    void copyListOffersOtherMailboxesInUse()
    {
        // Mailbox 4 is the one edited. With no other mailbox in use, the copy list is empty and
        // disabled.
        open(29, 4);
        inUse(4, "400");
        m_editor->LoadTable(m_table);
        QVERIFY(!m_editor->cb_Copy->isEnabled());
        QVERIFY(!m_editor->lb_Copy->isEnabled());
        QCOMPARE(m_editor->cb_Copy->count(), 0);

        inUse(1, "100");
        inUse(7, "700");
        m_editor->LoadTable(m_table);
        QVERIFY(m_editor->cb_Copy->isEnabled());
        QCOMPARE(m_editor->cb_Copy->count(), 2);
        // Only other mailboxes in use are listed, in mailbox order and without the edited one.
        // Nothing is preselected (index -1).
        QCOMPARE(m_editor->cb_Copy->itemText(0), QStringLiteral("ящик 1: 100"));
        QCOMPARE(m_editor->cb_Copy->itemText(1), QStringLiteral("ящик 7: 700"));
        QCOMPARE(m_editor->cb_Copy->currentIndex(), -1);
    }

    void copySkipsOwnerAndPassword()
    {
        open(29, 4);
        inUse(4, "400");
        LX_TABLE* source = mailbox_(1);
        source->FindRecord("OwnerNum")->SetValue("100");
        source->FindRecord("Pwd")->SetValue("9999");
        source->FindRecord("Greet")->SetText("welcome.wav");
        source->FindRecord("DaysToKeep")->SetText("0");
        source->FindRecord("AnnouncePhone")->SetText("5550000");
        m_editor->LoadTable(m_table);
        ScriptedModals modals;
        modals.answerQuestion(ModalResult::Yes);
        // Emitting activated(0) directly stands for choosing the first list entry, mailbox 1.
        emit m_editor->cb_Copy->activated(0);
        QCOMPARE(modals.seen, QStringList { QStringLiteral("Копировать данные из ящика 1: 100 в ящик 4?") });
        QCOMPARE(rec("OwnerNum")->GetValue(), QByteArray("400"));
        QCOMPARE(rec("Pwd")->GetValue(), QByteArray("63"));
        // The loop starts at 2 because OwnerNum and Pwd, checked above, are expected to keep their
        // own values while every later record takes the source's.
        for (int i = 2; i < m_table->RecordCount(); ++i)
            QCOMPARE(m_table->GetRecord(i)->GetValue(), source->GetRecord(i)->GetValue());
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("welcome.wav"));
        // Only the name: the file is not copied into this mailbox's folder.
        QVERIFY(!QFileInfo::exists(greetingFolder() + QStringLiteral("welcome.wav")));
    }

    void textBoxRefusalKeepsTheValue()
    {
        open(29);
        inUse(3, "215");
        m_editor->LoadTable(m_table);
        QVERIFY(showActive(m_editor.get()));
        CaptureNotifier notifier;
        focusOn(m_editor->me_02);
        // A one-digit password is refused on leaving. The box goes back to "63", the record keeps
        // it, and focus returns to the box.
        m_editor->me_02->setText(QStringLiteral("1"));
        leaveTo(m_editor->me_03);
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(notifier.messages[0].startsWith("Pwd ("));
        QCOMPARE(rec("Pwd")->GetValue(), QByteArray("63"));
        QTRY_COMPARE(QApplication::focusWidget(), m_editor->me_02);
        QCOMPARE(m_editor->me_02->text(), QStringLiteral("63"));

        // A new owner number renames the mailbox at once.
        focusOn(m_editor->me_01);
        m_editor->me_01->setText(QStringLiteral("216"));
        // The new owner is committed when focus leaves me_01, and the caption follows at once.
        focusOn(m_editor->me_03);
        QCOMPARE(m_editor->stCaption->text(), QStringLiteral("ящик 3: 216"));
        // The greeting name is never typed.
        typeText(m_editor->me_10, QStringLiteral("x"));
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("-"));
    }

    void browseCopiesTheGreetingIntoTheMailboxFolder()
    {
        open(29);
        inUse(3, "215");
        m_editor->LoadTable(m_table);
        const QString chosen = m_base->path(QStringLiteral("rec/hello.wav"));
        writeFile(chosen, "RIFF new greeting");
        QList<FileDialogRequest> requests;
        // The hook records each request and answers with the chosen file, standing in for a user's
        // pick.
        FileDialogSeam::install([&](const FileDialogRequest& request) {
            requests.append(request);
            return chosen;
        });
        m_editor->btnLoadMsg->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].title, QStringLiteral("файлы сообщений"));
        QVERIFY(requests[0].filter.contains(QStringLiteral("*.wav")));
        QCOMPARE(readFile(greetingFolder() + QStringLiteral("hello.wav")), QByteArray("RIFF new greeting"));
        // The expected folder ends with "office.messages/60310/".
        QVERIFY(greetingFolder().endsWith(QStringLiteral("office.messages/60310/")));
        QCOMPARE(rec("Greet")->GetValue(), QByteArray("hello.wav"));
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("hello.wav"));
        QVERIFY(m_editor->mp1->isEnabled());
        QCOMPARE(m_player->opened.last(), greetingFolder() + QStringLiteral("hello.wav"));
        // Loading a greeting sets State to 4, as an accepted commit does.
        QCOMPARE(m_table->State, qint8(4));
        QVERIFY(m_editor->btnLoadMsg->toolTip().contains(QStringLiteral("остается прежний")));
        // No leftovers of the copy in the folder.
        QCOMPARE(QDir(greetingFolder()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("hello.wav") });

        // A file of the same name already there stays as it was.
        writeFile(chosen, "RIFF other content");
        // The source now has other content under the same name, but the copy already in the folder
        // is kept as it was and no extra file appears.
        m_editor->btnLoadMsg->click();
        QCOMPARE(readFile(greetingFolder() + QStringLiteral("hello.wav")), QByteArray("RIFF new greeting"));
        QCOMPARE(QDir(greetingFolder()).entryList(QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("hello.wav") });

        // Cancelled: nothing changes.
        FileDialogSeam::install([](const FileDialogRequest&) { return QString(); });
        rec("Greet")->SetText("-");
        m_editor->LoadTable(m_table);
        m_editor->btnLoadMsg->click();
        QCOMPARE(rec("Greet")->GetValue(), QByteArray("-"));
    }

    void greetingThePlayerCannotOpenIsReported()
    {
        open(29);
        inUse(3, "215");
        m_editor->LoadTable(m_table);
        const QString chosen = m_base->path(QStringLiteral("rec/broken.wav"));
        writeFile(chosen, "not audio");
        FileDialogSeam::install([&](const FileDialogRequest&) { return chosen; });
        // The scripted player fails with number 5 and this text. The editor reports both as one
        // CP1251 message and stores no greeting.
        m_player->failNumber = 5;
        m_player->failText = QStringLiteral("Неверный формат");
        CaptureNotifier notifier;
        m_editor->btnLoadMsg->click();
        QCOMPARE(notifier.messages,
            QByteArrayList { Cp1251::fromUnicode(QStringLiteral("Ошибка 5: Неверный формат")) });
        QCOMPARE(rec("Greet")->GetValue(), QByteArray("-"));
        QVERIFY(!m_editor->mp1->isEnabled());
    }

    void existingGreetingOpensOnLoadAndClearKeepsTheFile()
    {
        open(29);
        inUse(3, "215");
        rec("Greet")->SetText("hello.wav");
        writeFile(greetingFolder() + QStringLiteral("hello.wav"), "RIFF");
        m_editor->LoadTable(m_table);
        QVERIFY(m_editor->mp1->isEnabled());

        // LeaveTable disables the bar and closes the player.
        m_editor->LeaveTable();
        QVERIFY(!m_editor->mp1->isEnabled());
        QCOMPARE(m_player->state(), WavPlayer::State::Closed);

        m_editor->LoadTable(m_table);
        // Clearing sets Greet and the box back to "-" but leaves the file in the folder.
        m_editor->btnClearMsg->click();
        QCOMPARE(rec("Greet")->GetValue(), QByteArray("-"));
        QCOMPARE(m_editor->me_10->text(), QStringLiteral("-"));
        QVERIFY(!m_editor->mp1->isEnabled());
        QVERIFY(QFileInfo::exists(greetingFolder() + QStringLiteral("hello.wav")));
    }

    // A base without a file has no message folder: there is nowhere to copy a greeting to.
    void noMessageFolderNoBrowsing()
    {
        open(29);
        inUse(3, "215");
        // With no message folder and no base file, greetingFolder comes back empty and browsing is
        // disabled.
        m_base->base().messageFolder.clear();
        m_base->base().baseFile.clear();
        m_editor->LoadTable(m_table);
        QVERIFY(!m_editor->btnLoadMsg->isEnabled());
        QVERIFY(m_editor->greetingFolder().isEmpty());
    }

    // A greeting name that would lead out of the greeting folder is never opened.
    void greetingNameStaysInsideItsFolder()
    {
        open(29);
        inUse(3, "215");
        writeFile(m_base->base().messageFolder + QStringLiteral("outside.wav"), "RIFF");
        // The name climbs out of the greeting folder to a file that does exist. The editor opens
        // nothing and keeps the player disabled.
        rec("Greet")->SetText("../outside.wav");
        m_editor->LoadTable(m_table);
        QVERIFY(!m_editor->mp1->isEnabled());
        QVERIFY(m_player->opened.isEmpty());
    }
};

QTEST_MAIN(tst_editors_mailbox)
#include "tst_editors_mailbox.moc"
