// The automatic-mode panel's lines on the other devices watched from this computer: the words
// of `lirexctl status`, the warning look for devices in trouble, and no trace of them (nor of
// their room in the layout) while no device is named.

#include "mail/device_health.h"
#include "ui/mail/auto_mode_panel.h"

#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(QList<DeviceHealth>)

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

DeviceHealth device(const char* name, HealthVerdict::State state, const char* summary)
{
    return DeviceHealth { QLatin1String(name), state, U(summary) };
}

// The panel at the size the main window gives it in automatic mode, shown.
struct ShownPanel {
    ShownPanel()
    {
        panel.setFixedSize(689, 217);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
    }
    // Where every child widget is, to tell a changed layout.
    QList<QRect> childGeometries() const
    {
        QList<QRect> rects;
        for (const QWidget* child : panel.findChildren<QWidget*>())
            if (child->isVisible())
                rects.append(child->geometry());
        return rects;
    }
    Tpnl_AutoMode panel;
};

} // namespace

class tst_mail_ui_auto_mode_panel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One line per device in the order given; WARNING and CRITICAL in the warning look.
    void lines_data()
    {
        QTest::addColumn<QList<DeviceHealth>>("devices");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<bool>>("warning");
        QTest::newRow("one OK")
            << QList<DeviceHealth> { device("branch1", HealthVerdict::Ok, "последняя проверка прошла") }
            << QStringList { U("branch1: OK: последняя проверка прошла") } << QList<bool> { false };
        QTest::newRow("OK and CRITICAL")
            << QList<DeviceHealth> { device("branch1", HealthVerdict::Ok, "последняя проверка прошла"),
                   device("branch2", HealthVerdict::Critical, "нет проверок с 12.12.2026 09:00") }
            << QStringList { U("branch1: OK: последняя проверка прошла"),
                   U("branch2: CRITICAL: нет проверок с 12.12.2026 09:00") }
            << QList<bool> { false, true };
        QTest::newRow("WARNING and UNKNOWN")
            << QList<DeviceHealth> { device("a", HealthVerdict::Warning, "сообщений в папке Unsent: 2"),
                   device("b", HealthVerdict::Unknown, "нет сведений о проверках") }
            << QStringList { U("a: WARNING: сообщений в папке Unsent: 2"),
                   U("b: UNKNOWN: нет сведений о проверках") }
            << QList<bool> { true, false };
    }
    void lines()
    {
        QFETCH(QList<DeviceHealth>, devices);
        QFETCH(QStringList, lines);
        QFETCH(QList<bool>, warning);
        ShownPanel shown;
        Tpnl_AutoMode& panel = shown.panel;
        panel.setOtherDevices(devices);
        QVERIFY(panel.pnl_OtherDevices->isVisible());
        QCOMPARE(panel.lbl_OtherDevices->text(), U("Другие устройства:"));
        QCOMPARE(panel.lst_OtherDevices->count(), lines.size());
        const QColor plain = panel.lst_OtherDevices->palette().color(QPalette::Text);
        for (int i = 0; i < lines.size(); ++i) {
            const QListWidgetItem* item = panel.lst_OtherDevices->item(i);
            QCOMPARE(item->text(), lines.at(i));
            // For reading only: no selecting, no editing.
            QCOMPARE(item->flags(), Qt::ItemFlags(Qt::ItemIsEnabled));
            const QColor color
                = item->foreground().style() == Qt::NoBrush ? plain : item->foreground().color();
            QCOMPARE(color == QColor(0xb0, 0x00, 0x00), warning.at(i));
            QCOMPARE(item->font().bold(), warning.at(i));
        }
    }

    // No devices: nothing of them shows and the panel's layout is the one without them, also
    // after devices were shown and went away.
    void noDevicesLeavesTheLayout()
    {
        ShownPanel shown;
        Tpnl_AutoMode& panel = shown.panel;
        const QList<QRect> before = shown.childGeometries();
        const QRect report = panel.lst_Report->geometry();

        panel.setOtherDevices({});
        QVERIFY(panel.pnl_OtherDevices->isHidden());
        QCOMPARE(panel.otherDevicesHeight(), 0);
        QCOMPARE(shown.childGeometries(), before);

        panel.setOtherDevices({ device("branch1", HealthVerdict::Ok, "прошла") });
        QVERIFY(panel.otherDevicesHeight() > 0);
        QTRY_VERIFY(panel.lst_Report->geometry().height() < report.height());

        panel.setOtherDevices({});
        QVERIFY(panel.pnl_OtherDevices->isHidden());
        QCOMPARE(panel.lst_OtherDevices->count(), 0);
        QCOMPARE(panel.otherDevicesHeight(), 0);
        QTRY_COMPARE(panel.lst_Report->geometry(), report);
        QCOMPARE(shown.childGeometries(), before);
    }

    // The list grows a line per device up to kOtherDeviceRows lines; more devices scroll.
    void heightFollowsTheDevicesUpToItsRows()
    {
        ShownPanel shown;
        Tpnl_AutoMode& panel = shown.panel;
        QList<int> heights;
        QList<DeviceHealth> devices;
        for (int i = 1; i <= Tpnl_AutoMode::kOtherDeviceRows + 2; ++i) {
            devices.append(device("d", HealthVerdict::Ok, "прошла"));
            panel.setOtherDevices(devices);
            heights.append(panel.otherDevicesHeight());
        }
        for (int i = 1; i < Tpnl_AutoMode::kOtherDeviceRows; ++i)
            QVERIFY2(heights.at(i) > heights.at(i - 1), qPrintable(QString::number(i)));
        QCOMPARE(heights.last(), heights.at(Tpnl_AutoMode::kOtherDeviceRows - 1));
        QCOMPARE(panel.lst_OtherDevices->count(), Tpnl_AutoMode::kOtherDeviceRows + 2);
    }
};

QTEST_MAIN(tst_mail_ui_auto_mode_panel)
#include "tst_mail_ui_auto_mode_panel.moc"
