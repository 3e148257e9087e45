// The terminal window: CR, LF and BS in the view, the echo in its own colour, and against the
// device emulator a log-in typed by keys and a file received with YMODEM under its safe name,
// the device held while the window is open and a device in use left alone.
#include "link/device_link.h"
#include "link/device_lock.h"
#include "ui/link/terminal_view.h"
#include "ui/link/tfrm_terminal.h"
#include "model/current_model.h"
#include "support/lxdevice_process.h"
#include "tools/lxdevice_scenario.h"
#include "ui/shell/shell_fixture.h"

#include <QMessageBox>

#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QtTest>

class TestLinkUiTerminal : public QObject {
    Q_OBJECT

private slots:
    // Received text with line ends and backspaces, as the lines it leaves.
    void controlCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("CR LF") << "one\r\ntwo" << "one\ntwo";
        QTest::newRow("CR writes over") << "abcdef\rXY" << "XYcdef";
        QTest::newRow("BS steps back") << "abc\b\bZ" << "aZc";
        QTest::newRow("BS at the line start") << "\bx" << "x";
        QTest::newRow("other controls hidden") << QStringLiteral("a\x07") + QChar(0) + "b" << "ab";
        QTest::newRow("tab to the next stop") << "ab\tc" << "ab      c";
    }
    void controlCharacters()
    {
        QFETCH(QString, text);
        TerminalView view;
        view.writeReceived(text);
        QTEST(view.toPlainText(), "shown");
    }

    // Keys are sent as typed (Enter as CR) and echoed in yellow; navigation keys are not sent.
    void echo()
    {
        TerminalView view;
        QString sent;
        view.typed = [&](const QString& text) {
            sent += text;
            view.writeEcho(text == "\r" ? QStringLiteral("\r\n") : text);
        };
        view.writeReceived(QStringLiteral("Password: "));
        QTest::keyClicks(&view, QStringLiteral("8261"));
        QTest::keyClick(&view, Qt::Key_PageUp);
        QTest::keyClick(&view, Qt::Key_Return);
        QCOMPARE(sent, QStringLiteral("8261\r"));
        QCOMPARE(view.toPlainText(), QStringLiteral("Password: 8261\n"));
        QTextCursor cursor(view.document()->firstBlock());
        cursor.setPosition(2);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::white));
        cursor.setPosition(12);
        QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::yellow));
    }

    // Against the emulator: the typed log-in is answered; " dl 2001 " and the YMODEM button
    // receive the message file (beside a file of its name, never over it, and the window says
    // so); closing the window closes the port.
    void deviceSession_data()
    {
        QTest::addColumn<bool>("nameTaken");
        QTest::newRow("free name") << false;
        QTest::newRow("name taken") << true;
    }
    void deviceSession()
    {
        QFETCH(bool, nameTaken);
        QVERIFY(SelectModel(29));
        QTemporaryDir state;
        QTemporaryDir target;
        if (nameTaken)
            Scenario::writeFile(target.filePath("WELCOME.lxm"), "mine");
        const QByteArray audio = Scenario::deviceAudio(3000);
        Scenario::writeFile(state.filePath("files/2001/WELCOME.lxm"), audio);
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", state.path() }));
        DeviceLink link;
        link.setPortSettings(0, QString::fromLocal8Bit(device.devicePath));
        Tfrm_terminal window;
        window.setLink(&link);
        window.chooseFolder = [&] { return target.path(); };
        int step = 0;
        bool heldWhileOpen = false;
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!window.isVisible())
                return;
            const QString shown = window.VaTerminal1->toPlainText();
            if (step == 0) {
                DeviceLock other(QString::fromLocal8Bit(device.devicePath));
                heldWhileOpen = !other.tryLock();
                step = 1;
                QTest::keyClicks(window.VaTerminal1, QStringLiteral("8261"));
                QTest::keyClick(window.VaTerminal1, Qt::Key_Return);
            } else if (step == 1 && shown.contains('#')) {
                step = 2;
                QTest::keyClicks(window.VaTerminal1, QStringLiteral(" dl 2001 "));
            } else if (step == 2 && shown.contains(QStringLiteral("START"))) {
                step = 3;
                window.BitBtn1->click();
            } else if (step == 3 && shown.contains(QStringLiteral("принят файл"))) {
                step = 4;
                window.close();
            }
        });
        user.start(30);
        QTimer::singleShot(60000, &window, [&] { window.close(); }); // never hang
        QVERIFY(window.Run());
        QVERIFY2(step == 4, qPrintable(window.VaTerminal1->toPlainText()));
        QVERIFY(heldWhileOpen);
        DeviceLock after(QString::fromLocal8Bit(device.devicePath));
        QVERIFY(after.tryLock());
        QVERIFY(!link.isOpen());
        QVERIFY(!window.isVisible());
        const QString shown = window.VaTerminal1->toPlainText();
        if (nameTaken) {
            QCOMPARE(Scenario::readFile(target.filePath("WELCOME.lxm")), QByteArray("mine"));
            QCOMPARE(Scenario::readFile(target.filePath("WELCOME (2).lxm")), audio);
            QVERIFY2(shown.contains(QStringLiteral("[YMODEM: принят файл WELCOME (2).lxm: файл WELCOME.lxm уже есть в папке]")),
                qPrintable(shown));
        } else {
            QCOMPARE(Scenario::readFile(target.filePath("WELCOME.lxm")), audio);
            QVERIFY2(shown.contains(QStringLiteral("[YMODEM: принят файл WELCOME.lxm]")), qPrintable(shown));
        }
        QVERIFY(shown.contains(QStringLiteral("8261\n")));
    }

    // A device that another operation holds: the terminal says who and does not open.
    void deviceInUse()
    {
        QVERIFY(SelectModel(29));
        QTemporaryDir state;
        LxDeviceProcess device;
        QVERIFY(device.start({ "--state", state.path() }));
        DeviceLink link;
        link.setPortSettings(0, QString::fromLocal8Bit(device.devicePath));
        DeviceLock other(QString::fromLocal8Bit(device.devicePath));
        QVERIFY(other.tryLock());
        Tfrm_terminal window;
        window.setLink(&link);
        ModalScript boxes;
        boxes.answer(QMessageBox::Ok);
        QVERIFY(!window.Run());
        QCOMPARE(boxes.texts, QStringList { "Устройство занято другой операцией этой программы" });
        QVERIFY(!link.isOpen());
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestLinkUiTerminal)
#include "tst_link_ui_terminal.moc"
