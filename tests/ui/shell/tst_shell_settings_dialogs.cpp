/*
 * Drives the mail settings dialogs, the automatic-mode settings dialog and the sending window
 * through scripted answers, and checks what they show and store. The settings tests each get their
 * own ini file under one temporary folder. A ModalScript plays the user inside each modal loop,
 * and the file is then read again to see what OK wrote. The test-send cases talk to a local
 * SmtpTestServer. One DialogNotifier is installed before the first test and removed after the
 * last.
 */
#include "core/stored_settings.h"
#include "mail/secret_store.h"
#include "shell_fixture.h"
#include "support/smtp_test_server.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/mail/auto_mode_settings_dialog.h"
#include "ui/mail/mail_wording_panel.h"
#include "ui/mail/sending_email_window.h"
#include "ui/mail/smtp_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

// A password store that holds nothing and records what it is given.
class MemorySecrets final : public SecretStore {
public:
    // Never yields a password, so the dialog always starts without one; setPassword records
    // "host/login=password" and always reports success.
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    bool setPassword(const QString& host, const QString& login, const QString& password, QString*) override
    {
        stored.append(host + QLatin1Char('/') + login + QLatin1Char('=') + password);
        return true;
    }
    // Entries in call order; a repeated call adds a repeated entry.
    QStringList stored;
};

} // namespace

class tst_shell_settings_dialogs : public QObject {
    Q_OBJECT
private:
    // Holds every settings file and log folder of the run; it is removed with the test object.
    QTemporaryDir m_dir;
    // Bumped before use by freshSettings, so the first file is s1.ini, the next s2.ini, and no
    // test reads another's values.
    int m_count = 0;
    DialogNotifier m_notifier;

    // Reads port settings, then startup values, the same order the reread copies use below.
    std::unique_ptr<StoredSettings> freshSettings()
    {
        auto settings = std::make_unique<StoredSettings>(m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_count)));
        settings->readPortSettings();
        // Every integer question the reader asks is answered with 0.
        settings->readStartupValues([](int) { return 0; }, m_dir.path());
        return settings;
    }

private Q_SLOTS:
    // Installed before any dialog opens, so every box a dialog raises goes to this member.
    void initTestCase() { Notifier::install(&m_notifier); }
    // Cleared after the last test so nothing keeps pointing at the member once the object is
    // destroyed.
    void cleanupTestCase() { Notifier::install(nullptr); }

    // OK stores every field at once (a port that is no whole number as 25); cancel nothing.
    void smtpSettingsStoreOnOk_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("stored");
        // Each row pairs the typed port text with the port expected in the file.
        QTest::newRow("number") << QStringLiteral("587") << 587;
        QTest::newRow("not a number") << QStringLiteral("abc") << 25;
        QTest::newRow("empty") << QString() << 25;
    }
    void smtpSettingsStoreOnOk()
    {
        QFETCH(QString, port);
        QFETCH(int, stored);
        auto settings = freshSettings();
        Tfrm_SMTPSettings dialog;
        MemorySecrets secrets;
        dialog.setSecretStore(&secrets);
        // Queued callbacks answer the modal dialogs in the order they open; a callback's return
        // value becomes that dialog's result.
        ModalScript script;
        script.add([&](QDialog&) {
            // QCOMPARE returns from the enclosing function on failure, so the checks sit in a void
            // lambda that is called at once, and the int-returning callback stays well formed.
            [&] {
                QCOMPARE(dialog.me_Port->text(), QStringLiteral("25"));
                QCOMPARE(dialog.me_FromName->text(), U("Автосекретарь"));
            }();
            dialog.me_Host->setText(QStringLiteral("smtp.example.com"));
            dialog.me_Port->setText(port);
            dialog.me_UserID->setText(QStringLiteral("office-pc"));
            // Index 1 is expected back as smtpSecurity 1.
            dialog.cb_Security->setCurrentIndex(1);
            dialog.me_Login->setText(QStringLiteral("office"));
            dialog.me_FromName->setText(U("Офис"));
            dialog.me_FromAddress->setText(QStringLiteral("office@example.com"));
            [&] { QCOMPARE(dialog.cb_AudioFormat->currentIndex(), 0); }(); // WAV until changed
            // Index 2 is expected to be stored as "opus".
            dialog.cb_AudioFormat->setCurrentIndex(2);
            return int(QDialog::Accepted);
        });
        QCOMPARE(dialog.Edit(*settings), int(QDialog::Accepted));
        QCOMPARE(dialog.windowTitle(), U("Настройки e-mail"));
        // A second object reading the same file proves the values reached disk, not just the
        // object in memory.
        StoredSettings reread(settings->filePath());
        reread.readPortSettings();
        reread.readStartupValues({}, m_dir.path());
        QCOMPARE(reread.smtpHost(), QByteArray("smtp.example.com"));
        QCOMPARE(reread.smtpPort(), stored);
        QCOMPARE(reread.smtpUserID(), QByteArray("office-pc"));
        QCOMPARE(reread.smtpSecurity(), 1);
        QCOMPARE(reread.smtpLogin(), QByteArray("office"));
        QCOMPARE(reread.smtpFromName(), CP("Офис"));
        QCOMPARE(reread.smtpFromAddress(), QByteArray("office@example.com"));
        QCOMPARE(reread.emailAudioFormat(), QStringLiteral("opus"));

        // The second run is rejected after the host is changed; the stored host must stay the
        // first one.
        script.add([&](QDialog&) {
            dialog.me_Host->setText(QStringLiteral("other"));
            return int(QDialog::Rejected);
        });
        dialog.Edit(*settings);
        QCOMPARE(settings->smtpHost(), QByteArray("smtp.example.com"));
    }

    // The wording of voice-message e-mails: a preview from a sample message, an unknown field
    // shown in its place and refused by OK, the templates stored on OK.
    void smtpWording()
    {
        auto settings = freshSettings();
        Tfrm_SMTPSettings dialog;
        MailWordingPanel& wording = *dialog.pnl_Wording;
        ModalScript script;
        bool refused = false;
        script.add([&](QDialog&) {
            [&] {
                QCOMPARE(wording.me_SubjectTemplate->text(), QString());
                // Before any template is typed, the preview is built from a sample message for
                // mailbox 25.
                QCOMPARE(wording.lbl_Preview->text(), U("Голосовое сообщение на ящик 25 в 15.03.2007 14:30"));
            }();
            wording.me_SubjectTemplate->setText(QStringLiteral("{owner} {caller}"));
            // {caller} is not a known field, so the preview names it in place of a text.
            [&] { QCOMPARE(wording.lbl_Preview->text(), U("Тема: Неизвестное поле {caller}")); }();
            // OK with an unknown field raises an error box, answered by the answer queued below,
            // and leaves the dialog open, so the result is not yet Accepted.
            dialog.btn_OK->click();
            refused = dialog.result() != QDialog::Accepted;
            wording.me_SubjectTemplate->setText(U("Ящик {owner}: {duration}"));
            wording.me_BodyTemplate->setPlainText(U("Файл {file}"));
            [&] {
                // {owner} becomes 25 and {duration} 1:00, and subject and body are joined by an
                // empty line.
                QCOMPARE(wording.lbl_Preview->text(), U("Ящик 25: 1:00\n\nФайл 070315143005-1m00s-77.wav"));
            }();
            return int(QDialog::Accepted);
        });
        // Queued after the dialog's callback because the error box opens inside it, during the OK
        // click.
        script.answer(QDialog::Accepted); // the error box
        QCOMPARE(dialog.Edit(*settings), int(QDialog::Accepted));
        QVERIFY(refused);
        // Titles are recorded in the order the dialogs open: the settings dialog, then its error
        // box.
        QCOMPARE(script.titles, QStringList({ U("Настройки e-mail"), U("Ошибка") }));
        StoredSettings reread(settings->filePath());
        reread.readStartupValues({}, m_dir.path());
        QCOMPARE(reread.emailSubjectTemplate(), U("Ящик {owner}: {duration}"));
        QCOMPARE(reread.emailBodyTemplate(), U("Файл {file}"));

        // A fault that reaches OK anyway keeps the stored templates.
        script.add([&](QDialog&) {
            // The dialog is accepted without OK being clicked, so the bad body template never
            // passes the check.
            wording.me_BodyTemplate->setPlainText(QStringLiteral("{nothing}"));
            return int(QDialog::Accepted);
        });
        dialog.Edit(*settings);
        QCOMPARE(settings->emailBodyTemplate(), U("Файл {file}"));
    }

    // "Проверить" sends a test message to the sender address with the values in the fields and
    // says what the server answered.
    void smtpTestSend()
    {
        SmtpTestServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        Tfrm_SMTPSettings dialog;
        MemorySecrets secrets;
        dialog.setSecretStore(&secrets);
        const SmtpConfig config = server.config();
        dialog.me_Host->setText(QString::fromLatin1(config.host));
        dialog.me_Port->setText(QString::number(config.port));
        dialog.me_UserID->setText(QStringLiteral("lirex-pc"));
        dialog.me_FromAddress->setText(QStringLiteral("box@example.com"));
        dialog.me_FromName->setText(U("Автосекретарь"));
        // TestSend's text is decoded from Windows-1251 before it is searched.
        const QString answer = Cp1251::toUnicode(dialog.TestSend());
        QVERIFY2(answer.startsWith(U("Тестовое сообщение отправлено на box@example.com")), qPrintable(answer));
        // The server may get the message after TestSend returns, so the count is polled until it
        // is 1 or the wait runs out.
        QTRY_COMPARE(server.messages().size(), 1);
        QVERIFY(server.events().join(' ').contains(QStringLiteral("box@example.com")));
        // The shared sending window must be hidden again once the test send is over.
        QVERIFY(!frm_SendingEmail->isVisible());

        // No sender address: nothing is sent, the dialog says why.
        dialog.me_FromAddress->clear();
        QVERIFY(Cp1251::toUnicode(dialog.TestSend()).contains(U("адрес эл. почты отправителя")));
        // Still one message: the empty sender address stopped the send before any connection.
        QCOMPARE(server.messages().size(), 1);
    }

    void smtpTestSendRefused()
    {
        SmtpTestServer::Options options;
        // The server refuses the recipient command, so the send fails after the sender is given.
        options.refuse = QStringList { QStringLiteral("rcpt") };
        SmtpTestServer server(options);
        QVERIFY2(server.start(), qPrintable(server.error()));
        Tfrm_SMTPSettings dialog;
        dialog.me_Host->setText(QStringLiteral("127.0.0.1"));
        dialog.me_Port->setText(QString::number(server.port()));
        dialog.me_FromAddress->setText(QStringLiteral("box@example.com"));
        // An empty script that only records; a zero count below shows the refusal came back as
        // text, not as a box.
        ModalScript script; // a quiet test send shows no box of its own
        const QString answer = Cp1251::toUnicode(dialog.TestSend());
        QVERIFY2(answer.contains(U("Адрес box@example.com не найден")), qPrintable(answer));
        // The server's reply code is expected to begin with 5.
        QVERIFY2(answer.contains(U("Ответ сервера: 5")), qPrintable(answer));
        QCOMPARE(script.titles.size(), 0);
    }

    // The log-file rule of the automatic-mode settings.
    void autoModeSettings_data()
    {
        QTest::addColumn<bool>("logOn");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("storedLogOn");
        QTest::addColumn<bool>("logStored");
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("log on, new file") << true << QStringLiteral("new.txt") << true << true << false;
        // Creating the file fails, so the log stays off, the old path is kept and an error box
        // appears.
        QTest::newRow("log on, file in a missing folder")
            << true << QStringLiteral("missing/log.txt") << false << false << true;
        // The path names a folder, which cannot be created as a file.
        QTest::newRow("log on, a folder") << true << QStringLiteral(".") << false << false << true;
        // With the log off the path is stored unchecked and no file is made.
        QTest::newRow("log off, file in a missing folder")
            << false << QStringLiteral("missing/log.txt") << false << true << false;
    }
    void autoModeSettings()
    {
        QFETCH(bool, logOn);
        QFETCH(QString, file);
        QFETCH(bool, storedLogOn);
        QFETCH(bool, logStored);
        QFETCH(bool, errorBox);
        auto settings = freshSettings();
        const QString oldLog = settings->autoModeLog();
        // m_count was just bumped by freshSettings, so with s3.ini the path is "<dir>/3/" plus the
        // row's file.
        const QString path = m_dir.filePath(QStringLiteral("%1/").arg(m_count)) + file;
        // Creates only the numbered folder, so "missing" in a row's path really is absent.
        QDir().mkpath(m_dir.filePath(QString::number(m_count)));
        Tfrm_auto_mode_settings dialog;
        ModalScript script;
        script.add([&](QDialog&) {
            [&] {
                // A fresh file starts at 5 minutes, with the field limited to 1 through 1000.
                QCOMPARE(dialog.ud_IntervalMin->value(), 5);
                QCOMPARE(dialog.ud_IntervalMin->minimum(), 1);
                QCOMPARE(dialog.ud_IntervalMin->maximum(), 1000);
                QCOMPARE(dialog.me_AutoModeLog->text(), oldLog);
            }();
            dialog.cb_AutoModeOn->setChecked(true);
            dialog.ud_IntervalMin->setValue(17);
            dialog.cb_AutoModeLogOn->setChecked(logOn);
            dialog.me_AutoModeLog->setText(path);
            return int(QDialog::Accepted);
        });
        if (errorBox)
            script.answer(QDialog::Accepted);
        dialog.Edit(*settings);
        // One title for the settings dialog, plus one when the error box appears.
        QCOMPARE(script.titles.size(), errorBox ? 2 : 1);
        if (errorBox)
            QCOMPARE(script.texts.last(), U("Файл ") + path + U(" не может быть создан."));
        // Mode and interval are stored even when the log file is refused.
        QVERIFY(settings->autoModeOn());
        QCOMPARE(settings->autoModeIntervalMin(), 17);
        QCOMPARE(settings->autoModeLogOn(), storedLogOn);
        QCOMPARE(settings->autoModeLog(), logStored ? path : oldLog);
        // A stored log switch means the dialog created the file.
        if (storedLogOn)
            QVERIFY(QFileInfo(path).isFile());
    }

    // "Выбрать  ..." fills the field with the chosen file.
    void autoModeSettingsChooseFile()
    {
        Tfrm_auto_mode_settings dialog;
        // Answers file dialogs from the answers list and records each request.
        FileScript files;
        files.answers = QStringList { QStringLiteral("/tmp/chosen.txt") };
        dialog.btn_Choose->click();
        QCOMPARE(dialog.me_AutoModeLog->text(), QStringLiteral("/tmp/chosen.txt"));
        QCOMPARE(files.requests.first().kind, FileDialogRequest::Save);
        QCOMPARE(files.requests.first().defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(files.requests.first().filter, U("Текстовые файлы (*.txt);;Все файлы (*.*)"));
    }

    // The sending window: text, progress, "Отмена" calls the abort once.
    void sendingWindow()
    {
        Tfrm_SendingEmail window;
        int cancels = 0;
        // The callback passed with the text is what "Отмена" must call.
        window.show(CP("Отправка сообщения на a@b"), [&] { ++cancels; });
        QVERIFY(window.isVisible());
        QCOMPARE(window.windowTitle(), U("Отправка сообщения"));
        QCOMPARE(window.lbl_Text->text(), U("Отправка сообщения на a@b"));
        QCOMPARE(window.ProgressBar1->value(), 0);
        window.setProgress(40);
        QCOMPARE(window.ProgressBar1->value(), 40);
        // One click gives exactly one call, and the button is disabled afterwards.
        QTest::mouseClick(window.btn_Cancel, Qt::LeftButton);
        QCOMPARE(cancels, 1);
        QVERIFY(!window.btn_Cancel->isEnabled());
        window.close();
        QVERIFY(!window.isVisible());
    }
};

// Builds the application object and runs the test slots in declaration order, each _data function
// feeding rows to the test with its name.
QTEST_MAIN(tst_shell_settings_dialogs)
#include "tst_shell_settings_dialogs.moc"
