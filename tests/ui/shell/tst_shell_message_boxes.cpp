/*
 * Tests the program's small modal dialogs: the question and error message boxes, the device-type
 * list, the port settings dialog, the about box and the core's notifier box. Each test queues
 * handlers or fixed answers on a ModalScript, then calls the dialog's Ask, Choose or Open. Each
 * handler receives the dialog and returns an int, which the tests compare with what the call
 * returns, so a handler's return stands as the dialog's answer. The script's titles, texts and
 * unexpected fields are then checked to confirm which dialogs appeared.
 */
#include "ui/kit/message_boxes.h"
#include "ui/shell/small_dialogs.h"
#include "ui/kit/dialog_notifier.h"
#include "ui/shell/link_connection.h"
#include "model/current_model.h"
#include "model/device_model_row.h"
#include "shell_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTcpServer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// ErrAri and ErrAriNoSkip use the same dialog type and differ only in the flag passed to Ask,
// which allows or refuses "Пропустить".
enum BoxKind { WarnQuery, WarnQueryAll, ErrAri, ErrAriNoSkip };

// The default branch serves both error kinds, so each gets a Tfrm_msg_err_ari. The caller owns the
// new box; the tests hold it in a unique_ptr.
MessageBoxBase* makeBox(BoxKind kind)
{
    switch (kind) {
    case WarnQuery:
        return new Tfrm_msg_warn_query;
    case WarnQueryAll:
        return new Tfrm_msg_warn_query_all;
    default:
        return new Tfrm_msg_err_ari;
    }
}

// The static_cast relies on the box having come from makeBox with the same kind. The -1 after the
// switch is reached only for a value outside the enum.
int ask(MessageBoxBase* box, BoxKind kind, const QByteArray& text)
{
    switch (kind) {
    case WarnQuery:
        return static_cast<Tfrm_msg_warn_query*>(box)->Ask(text);
    case WarnQueryAll:
        return static_cast<Tfrm_msg_warn_query_all*>(box)->Ask(text);
    case ErrAri:
        return static_cast<Tfrm_msg_err_ari*>(box)->Ask(text, true);
    case ErrAriNoSkip:
        return static_cast<Tfrm_msg_err_ari*>(box)->Ask(text, false);
    }
    return -1;
}

// Returns the first child push button whose caption matches exactly, or nullptr when none does.
QPushButton* buttonNamed(QDialog& dialog, const QString& caption)
{
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    for (QPushButton* button : buttons)
        if (button->text() == caption)
            return button;
    return nullptr;
}

// The captions of the buttons a person can see and press, left to right.
QStringList usableButtons(QDialog& dialog)
{
    // Sorting by x before filtering makes the list compare in screen order. Hidden or disabled
    // buttons are then dropped, so the error box asked without skip lists only two.
    QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton* button : buttons)
        if (button->isVisible() && button->isEnabled())
            captions.append(button->text());
    return captions;
}

} // namespace

class tst_shell_message_boxes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every button answers its result; the title, the shown buttons, the focus and the text.
    void buttonsAnswerTheirResults_data()
    {
        // Each row pairs a pressed caption with the code Ask should return; for example "Да" gives
        // 6, "Нет" gives 7 and "Отмена" gives 2 in both question boxes.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        const QStringList warn { U("Да"), U("Нет"), U("Отмена") };
        const QStringList warnAll { U("Да"), U("Нет"), U("Да - для всех"), U("Нет - для всех"), U("Отмена") };
        const QStringList ari { U("Остановить"), U("Повторить"), U("Пропустить") };
        const QStringList ariNoSkip { U("Остановить"), U("Повторить") };
        // Focus is expected on "Нет" in both questions and on "Остановить" in the error box.
        QTest::newRow("query yes") << int(WarnQuery) << U("Предупреждение") << warn << U("Нет") << U("Да") << 6;
        QTest::newRow("query no") << int(WarnQuery) << U("Предупреждение") << warn << U("Нет") << U("Нет") << 7;
        QTest::newRow("query cancel") << int(WarnQuery) << U("Предупреждение") << warn << U("Нет") << U("Отмена") << 2;
        QTest::newRow("all yes") << int(WarnQueryAll) << U("Предупреждение") << warnAll << U("Нет") << U("Да") << 6;
        QTest::newRow("all no") << int(WarnQueryAll) << U("Предупреждение") << warnAll << U("Нет") << U("Нет") << 7;
        QTest::newRow("all yes to all")
            << int(WarnQueryAll) << U("Предупреждение") << warnAll << U("Нет") << U("Да - для всех") << 10;
        QTest::newRow("all no to all")
            << int(WarnQueryAll) << U("Предупреждение") << warnAll << U("Нет") << U("Нет - для всех") << 9;
        QTest::newRow("all cancel") << int(WarnQueryAll) << U("Предупреждение") << warnAll << U("Нет") << U("Отмена") << 2;
        QTest::newRow("error stop") << int(ErrAri) << U("Ошибка") << ari << U("Остановить") << U("Остановить") << 3;
        QTest::newRow("error retry") << int(ErrAri) << U("Ошибка") << ari << U("Остановить") << U("Повторить") << 4;
        QTest::newRow("error skip") << int(ErrAri) << U("Ошибка") << ari << U("Остановить") << U("Пропустить") << 5;
        // With skip refused, pressing "Пропустить" must leave the dialog open, which the handler
        // reports as 0.
        QTest::newRow("error without skip: skip refuses")
            << int(ErrAriNoSkip) << U("Ошибка") << ariNoSkip << U("Остановить") << U("Пропустить") << 0;
        QTest::newRow("error without skip: retry")
            << int(ErrAriNoSkip) << U("Ошибка") << ariNoSkip << U("Остановить") << U("Повторить") << 4;
    }
    void buttonsAnswerTheirResults()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QStringList, buttons);
        QFETCH(QString, focus);
        QFETCH(QString, press);
        QFETCH(int, result);
        std::unique_ptr<MessageBoxBase> box(makeBox(BoxKind(kind)));
        ModalScript script;
        // The handler shows the dialog itself and waits for exposure so that visibility and focus
        // are real. It returns -1 if the window never appears, which fails the compare below.
        script.add([&](QDialog& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return -1;
            // The checks run inside a void lambda because QCOMPARE and QVERIFY return from the
            // enclosing function on failure, and the handler itself must return an int.
            [&] {
                QCOMPARE(dialog.windowTitle(), title);
                QCOMPARE(usableButtons(dialog), buttons);
                QVERIFY(dialog.focusWidget());
                QCOMPARE(static_cast<QPushButton*>(dialog.focusWidget())->text(), focus);
                QCOMPARE(box->lbl_Text->text(), U("Текст вопроса"));
                QVERIFY(box->lbl_Text->wordWrap());
                QVERIFY(box->lbl_Text->alignment() & Qt::AlignHCenter);
            }();
            QTest::mouseClick(buttonNamed(dialog, press), Qt::LeftButton);
            // A dialog still visible after the click means the button did not close it, so the
            // answer is 0; otherwise the dialog's own result is used.
            const int answer = dialog.isVisible() ? 0 : dialog.result();
            dialog.hide();
            return answer;
        });
        // The text goes in as a CP-converted byte array and must come back in the label as the
        // same words.
        QCOMPARE(ask(box.get(), BoxKind(kind), CP("Текст вопроса")), result);
        QCOMPARE(script.unexpected, 0);
    }

    // Escape answers "Нет" in both questions and nothing in the error box, which answers
    // Cancel only when its window is closed.
    void escapeAndClose_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("afterEscape");
        QTest::addColumn<int>("afterClose");
        // An afterClose of -1 means the result after closing is not checked, as the comparison
        // below is skipped for negative values.
        QTest::newRow("query") << int(WarnQuery) << 7 << -1;
        QTest::newRow("query all") << int(WarnQueryAll) << 7 << -1;
        QTest::newRow("error") << int(ErrAri) << 0 << 2;
        QTest::newRow("error without skip") << int(ErrAriNoSkip) << 0 << 2;
    }
    void escapeAndClose()
    {
        QFETCH(int, kind);
        QFETCH(int, afterEscape);
        QFETCH(int, afterClose);
        std::unique_ptr<MessageBoxBase> box(makeBox(BoxKind(kind)));
        ModalScript script;
        int escapeAnswer = -1;
        script.add([&](QDialog& dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowExposed(&dialog))
                return -1;
            // Escape goes to the focused widget; escapeAnswer stays 0 when the box ignores the key
            // and remains visible.
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
            escapeAnswer = dialog.isVisible() ? 0 : dialog.result();
            if (dialog.isVisible())
                dialog.close();
            // If close() did not hide the dialog either, -1 is returned.
            return dialog.isVisible() ? -1 : dialog.result();
        });
        const int result = ask(box.get(), BoxKind(kind), "x");
        QCOMPARE(escapeAnswer, afterEscape);
        if (afterClose >= 0)
            QCOMPARE(result, afterClose);
    }

    // The error box is reset at every showing: a box once asked without "Пропустить" can skip
    // again the next time.
    void errorBoxButtonsAreResetEachTime()
    {
        // The two handlers are consumed in order, one per Ask. The first reports Ignore disabled
        // (0) and the second reports it enabled again (1).
        Tfrm_msg_err_ari box;
        ModalScript script;
        script.add([&](QDialog&) { return box.btn_Ignore->isEnabled() ? 1 : 0; });
        script.add([&](QDialog&) { return box.btn_Ignore->isEnabled() ? 1 : 0; });
        QCOMPARE(box.Ask("a", false), 0);
        QCOMPARE(box.Ask("a", true), 1);
        QVERIFY(box.btn_Cancel->isHidden());
        QVERIFY(!box.btn_Cancel->isEnabled());
    }

    // The device-type dialog lists every model caption, refilled at every showing; cancel still
    // reports the selected row, a double click closes like OK.
    void deviceTypeDialog()
    {
        Tfrm_new dialog;
        QCOMPARE(dialog.windowTitle(), U("Выберите тип устройства"));
        ModalScript script;
        // The row is changed without showing the dialog, and Rejected is returned; selectedRow
        // must still report row 2 afterwards.
        script.add([&](QDialog&) {
            dialog.lst_Types->setCurrentRow(2);
            return int(QDialog::Rejected);
        });
        QCOMPARE(dialog.Choose(0), int(QDialog::Rejected));
        QCOMPARE(dialog.selectedRow(), 2);
        // The list must hold one line per model row, each caption converted from Cp1251.
        QCOMPARE(dialog.lst_Types->count(), ModelRowCount());
        for (int i = 0; i < ModelRowCount(); ++i)
            QCOMPARE(dialog.lst_Types->item(i)->text(), Cp1251::toUnicode(ModelRow(i)->Caption));

        // A single click selects row 1 and the double click on it must close the dialog as
        // Accepted. The handler returns -2 if the window never appears and -1 if it is still
        // visible.
        script.add([&](QDialog& shown) {
            shown.show();
            if (!QTest::qWaitForWindowExposed(&shown))
                return -2;
            QListWidgetItem* item = dialog.lst_Types->item(1);
            const QRect rect = dialog.lst_Types->visualItemRect(item);
            QTest::mouseClick(dialog.lst_Types->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(dialog.lst_Types->viewport(), Qt::LeftButton, {}, rect.center());
            return shown.isVisible() ? -1 : shown.result();
        });
        QCOMPARE(dialog.Choose(0), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedRow(), 1);
        QCOMPARE(dialog.lst_Types->count(), ModelRowCount());

        // Choose(-1) with a plain Accepted answer must leave no row selected, so the argument sets
        // the starting selection.
        script.answer(QDialog::Accepted);
        dialog.Choose(-1);
        QCOMPARE(dialog.selectedRow(), -1);
    }

    // The link's error dialogue answered through the error box; a box closed by its window
    // button skips when skipping is allowed, else retries.
    void linkErrorDialogue_data()
    {
        // The answer is the code the error box returns; 2 stands for the box closed by its window
        // button, as the rows below show.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<int>("result");
        QTest::newRow("stop") << 3 << true << int(StepResult::Stop);
        QTest::newRow("retry") << 4 << true << int(StepResult::Retry);
        QTest::newRow("skip") << 5 << true << int(StepResult::Skip);
        QTest::newRow("closed, skip allowed") << 2 << true << int(StepResult::Skip);
        QTest::newRow("closed, skip not allowed") << 2 << false << int(StepResult::Retry);
    }
    void linkErrorDialogue()
    {
        QFETCH(int, answer);
        QFETCH(bool, skip);
        QFETCH(int, result);
        ShellLinkUi ui;
        ModalScript script;
        // Starting at the opposite value makes the check at the end fail if the handler never
        // runs.
        bool skipEnabled = !skip;
        script.add([&](QDialog& dialog) {
            // The cast assumes the dialogue shown is the error box; the title check below confirms
            // there was exactly one, titled "Ошибка".
            skipEnabled = static_cast<Tfrm_msg_err_ari&>(dialog).btn_Ignore->isEnabled();
            return answer;
        });
        QCOMPARE(int(ui.errorDialogue(CP("Ошибка записи"), skip)), result);
        QCOMPARE(skipEnabled, skip);
        QCOMPARE(script.titles, QStringList { U("Ошибка") });
        QCOMPARE(script.texts, QStringList { U("Ошибка записи") });
    }

    // Twenty ports are offered, from "COM1" at index 0 to "COM20" at index 19.
    void comPortDialog()
    {
        Tfrm_ComPort dialog;
        QCOMPARE(dialog.windowTitle(), U("Настройка"));
        QCOMPARE(dialog.cb_Port->count(), 20);
        QCOMPARE(dialog.cb_Port->itemText(0), QStringLiteral("COM1"));
        QCOMPARE(dialog.cb_Port->itemText(19), QStringLiteral("COM20"));
        ModalScript script;
        // Choose(7) must make "COM7" current, which is index 6. The argument is therefore a port
        // number, while selectedIndex reports a list index: setting index 2 reads back as 2.
        script.add([&](QDialog&) {
            [&] { QCOMPARE(dialog.cb_Port->currentText(), QStringLiteral("COM7")); }();
            dialog.cb_Port->setCurrentIndex(2);
            return int(QDialog::Accepted);
        });
        QCOMPARE(dialog.Choose(7), int(QDialog::Accepted));
        QCOMPARE(dialog.selectedIndex(), 2);
    }

    // The network choice: shown for a stored network port, taken as its normalised URL,
    // refused while the host is missing; the test button says what it found.
    void comPortDialogNetwork()
    {
        Tfrm_ComPort dialog;
        ModalScript script;
        script.add([&](QDialog&) {
            [&] {
                QVERIFY(dialog.gb_Network->isChecked());
                QVERIFY(!dialog.gb_ComPort->isEnabled());
                QCOMPARE(dialog.me_Host->text(), QStringLiteral("::1"));
                QCOMPARE(dialog.me_NetPort->value(), 2001);
                QCOMPARE(dialog.cb_Protocol->currentIndex(), 1);
            }();
            dialog.me_Host->setText(QStringLiteral("TS-Cupboard.local"));
            dialog.cb_Protocol->setCurrentIndex(0);
            return int(QDialog::Accepted);
        });
        QCOMPARE(dialog.Choose(3, QStringLiteral("rfc2217://[::1]:2001")), int(QDialog::Accepted));
        QCOMPARE(dialog.networkPort(), QStringLiteral("tcp://ts-cupboard.local:2001"));

        // Unchecking the network group yields an empty network port. Choose(3) preselects "COM3",
        // which is index 2.
        ModalScript comScript;
        comScript.add([&](QDialog&) {
            dialog.gb_Network->setChecked(false);
            return int(QDialog::Accepted);
        });
        QCOMPARE(dialog.Choose(3, QStringLiteral("rfc2217://[::1]:2001")), int(QDialog::Accepted));
        QVERIFY(dialog.networkPort().isEmpty());
        QCOMPARE(dialog.selectedIndex(), 2);

        // accept() with the network group checked and an empty host must put the message in the
        // test label.
        dialog.gb_Network->setChecked(true);
        dialog.me_Host->clear();
        dialog.accept();
        QCOMPARE(dialog.lbl_TestResult->text(), U("Не указано имя узла"));

        // Listening on port 0 takes a free local port, and closing the server at once leaves it
        // refusing connections for the test button.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        dialog.me_Host->setText(QStringLiteral("127.0.0.1"));
        dialog.me_NetPort->setValue(port);
        dialog.bt_TestConnection->click();
        QCOMPARE(dialog.lbl_TestResult->text(),
            U("Нет соединения с 127.0.0.1:%1: соединение отклонено.").arg(port));
    }

    void aboutBox()
    {
        Tfrm_about about;
        ModalScript script;
        // The about box opened by Open is answered with Accepted; only its title and labels are
        // checked.
        script.answer(QDialog::Accepted);
        about.Open();
        QCOMPARE(script.titles, QStringList { U("О программе") });
        QCOMPARE(about.lbl_Product->text(), QStringLiteral("Lirex"));
        QCOMPARE(about.lbl_Version->text(), U("Версия 1.1.4"));
        QCOMPARE(about.lbl_Comment->text(),
            U("Программа для доступа к почтовым ящикам автосекретарей серии LX31XX и LY55xUSB"));
    }

    // The core's message boxes: the application's name as title, the text, one OK.
    void notifierShowsABox()
    {
        // The application name is set first because the notifier's box must carry it as its title.
        QCoreApplication::setApplicationName(QStringLiteral("Lirex"));
        DialogNotifier notifier;
        ModalScript script;
        script.answer(QDialog::Accepted);
        notifier.showMessage(CP("Значение вне диапазона"));
        QCOMPARE(script.titles, QStringList { QStringLiteral("Lirex") });
        QCOMPARE(script.texts, QStringList { U("Значение вне диапазона") });
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot.
QTEST_MAIN(tst_shell_message_boxes)
#include "tst_shell_message_boxes.moc"
