/*
 * Tests the model table and the shared current model. Each test starts from reset(), so
 * currentModel() stays invalid until SelectModel or SelectStartupModel picks a row by its config
 * code. The selected model then reports that row's caption, per-kind counts, file filters and USB
 * label. Selecting an unknown code must fail and keep the previous choice. The startup selection
 * instead falls back to code 29.
 */
#include "model/cp1251.h"
#include "model/current_model.h"

#include <QtTest>

class tst_model_device_models : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resetting the singleton before each test keeps one test's selection from leaking into the
    // next; selectCopiesRow relies on this to start from an invalid model.
    void init() { CurrentModel::instance().reset(); }

    void tableRowsInDialogOrder()
    {
        QCOMPARE(ModelRowCount(), 3);
        QCOMPARE(ModelRow(0)->Caption, QByteArray("LX3103/3106"));
        QCOMPARE(ModelRow(1)->Caption, QByteArray("LX3103USB/3106USB"));
        QCOMPARE(ModelRow(2)->Caption, QByteArray("LY553USB/556USB"));
        // Indices outside 0..2 yield a null row instead of failing.
        QVERIFY(!ModelRow(-1));
        QVERIFY(!ModelRow(3));
    }

    void selectCopiesRow_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>(
            "counts"); // ports, groups, messages, timetables, profiles, menus, mailboxes
        QTest::addColumn<QByteArray>("firmwareFilter");
        QTest::addColumn<QByteArray>("settingsFilter");
        QTest::addColumn<QByteArray>("usbLabel");
        QTest::addColumn<bool>("usb");

        QTest::newRow("serial 29") << 29 << QList<int> { 6, 50, 500, 15, 30, 100, 50 }
                                   << CP("Файл прошивки LX31xx|lx31e*.bin")
                                   << CP("Файл конфигурации LX|*.lxc") << QByteArray() << false;
        QTest::newRow("usb 28") << 28 << QList<int> { 6, 50, 500, 15, 30, 100, 50 }
                                << CP("Файл прошивки LX31xxUSB|lx31usbe*.bin")
                                << CP("Файл конфигурации LX|*.lxc") << QByteArray("LXxxxxUSB") << true;
        // Zero counts for messages and profiles are expected here, so a row may offer none of a
        // kind.
        QTest::newRow("usb 58") << 58 << QList<int> { 6, 20, 0, 6, 0, 40, 20 }
                                << CP("Файл прошивки LY55xUSB|ly55xusbe*.bin")
                                << CP("Файл конфигурации LY55xUSB|*.lyc") << QByteArray("LY55xUSB") << true;
    }

    void selectCopiesRow()
    {
        QFETCH(int, code);
        QFETCH(QList<int>, counts);
        QFETCH(QByteArray, firmwareFilter);
        QFETCH(QByteArray, settingsFilter);
        QFETCH(QByteArray, usbLabel);
        QFETCH(bool, usb);

        // This holds only because init() reset the model before each data row.
        QVERIFY(!currentModel().isValid());
        QVERIFY(SelectModel(code));
        const CurrentModel& m = currentModel();
        QVERIFY(m.isValid());
        QCOMPARE(m.ConfigID(), code);
        // The caption is checked through FindModelRow, so the table and the current model must
        // agree by code, not by index.
        QCOMPARE(m.Caption(), FindModelRow(code)->Caption);
        const QList<int> actual { m.PortCount(), m.GroupCount(), m.MessageCount(), m.TimetableCount(),
            m.ProfileCount(), m.MenuCount(), m.MailboxCount() };
        QCOMPARE(actual, counts);
        QCOMPARE(m.FirmwareFilter(), firmwareFilter);
        QCOMPARE(m.SettingsFilter(), settingsFilter);
        QCOMPARE(m.UsbLabel(), usbLabel);
        // IsUsbModel follows the current selection: false for 29, true for 28 and 58.
        QCOMPARE(IsUsbModel(), usb);
    }

    void unknownCodeChangesNothing()
    {
        QVERIFY(SelectModel(58));
        QVERIFY(!SelectModel(57));
        QVERIFY(!SelectModel(18)); // ends in 8 but names no row
        // After two refused codes the model still reports code 58 and its caption, so a failed
        // SelectModel changes nothing.
        QCOMPARE(currentModel().ConfigID(), 58);
        QCOMPARE(currentModel().Caption(), QByteArray("LY553USB/556USB"));
    }

    void startupFallsBackToSerialModel()
    {
        // Code 57 names no row, so the startup selection falls back to the serial model with code
        // 29 instead of leaving the model invalid.
        SelectStartupModel(57);
        QCOMPARE(currentModel().ConfigID(), 29);
        QVERIFY(!IsUsbModel());
        // A code that names a row is taken as given.
        SelectStartupModel(28);
        QCOMPARE(currentModel().ConfigID(), 28);
    }
};

QTEST_GUILESS_MAIN(tst_model_device_models)
#include "tst_model_device_models.moc"
