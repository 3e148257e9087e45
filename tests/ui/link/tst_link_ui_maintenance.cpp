// The operations window in its maintenance modes against the device emulator: the full reset
// and the firmware update on the boot-loader panel ("Отмена" taken away after "RESET", the
// window closing after the last message), and the diagnostics panel (boxes of the model, start,
// stop, close during a run, the saved file, clearing).
#include "link/device_link.h"
#include "link/device_lock.h"
#include "link/diagnostics_log_model.h"
#include "ui/link/boot_loader_panel.h"
#include "ui/link/diagnostics_panel.h"
#include "ui/link/tfrm_read.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "ui/shell/shell_fixture.h"
#include "support/lxdevice_process.h"
#include "support/recording_link_ui.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Plays the user on a running window: every `ms` the callback looks at it.
class Watcher {
public:
    Watcher(std::function<void()> look, int ms = 30)
    {
        QObject::connect(&m_timer, &QTimer::timeout, std::move(look));
        m_timer.start(ms);
    }

private:
    QTimer m_timer;
};

} // namespace

class TestLinkUiMaintenance : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    LxDeviceProcess m_device;
    RecordingLinkUi m_linkUi;
    DeviceLink m_link;

private slots:
    void initTestCase()
    {
        qunsetenv("LIREX_PORT");
        QVERIFY(SelectModel(29));
        QVERIFY(m_device.start({ "--state", m_dir.path(), "--off-ms", "300" }));
        m_link.setUi(&m_linkUi);
        m_link.setPortSettings(0, QString::fromLocal8Bit(m_device.devicePath));
    }

    // "Сброс настроек": the question, the panel's first instruction with both buttons off,
    // "Далее", the power cycle, "Отмена" disabled after "RESET" (a click does nothing), the
    // final message, and the window closed.
    void fullReset()
    {
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        BootLoaderPanel* panel = window.pn_ULProgram;
        ModalScript boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        QString firstText;
        bool firstButtons = true;
        bool cycled = false;
        bool clickedLate = false;
        Watcher user([&] {
            if (!window.isVisible())
                return;
            if (firstText.isEmpty()) {
                firstText = panel->st_ULProgram->text();
                firstButtons = panel->bt_ULProgramNext->isEnabled() || panel->bt_ULProgramCancel->isEnabled();
            }
            if (panel->bt_ULProgramNext->isEnabled())
                panel->bt_ULProgramNext->click();
            if (!cycled && panel->st_ULProgram->text().startsWith(QStringLiteral("Выключите"))) {
                cycled = true;
                m_device.control("power-cycle");
            }
            if (panel->st_ULProgram->text() == QStringLiteral("Идет сброс настроек...") && !clickedLate) {
                clickedLate = true;
                QVERIFY(!panel->bt_ULProgramCancel->isEnabled());
                panel->bt_ULProgramCancel->click();
            }
        });
        window.OpenFullReset();
        QCOMPARE(firstText, QStringLiteral("Убедитесь, что устройство подключено к компьютеру и включено в сеть."));
        QVERIFY(!firstButtons);
        QVERIFY(clickedLate);
        QCOMPARE(window.windowTitle(), QStringLiteral("Полный сброс настроек"));
        QCOMPARE(boxes.texts,
            (QStringList { "Все настройки устройства будут сброшены. Продолжить?", "Настройки сброшены." }));
        QCOMPARE(boxes.titles.first(), QStringLiteral("Предупреждение"));
        QVERIFY(!window.isVisible());
        QVERIFY(!m_link.isOpen());
        QCOMPARE(panel->pb_ULProgram->value(), 100);
    }

    // "Нет" to the question shows nothing; the window's close button is "Отмена" while the
    // dialogue waits for "Далее".
    void resetDeclinedAndCancelled()
    {
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        ModalScript boxes;
        boxes.answer(QMessageBox::No);
        window.OpenFullReset();
        QCOMPARE(boxes.texts.size(), 1);

        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        Watcher user([&] {
            if (window.isVisible() && window.pn_ULProgram->bt_ULProgramCancel->isEnabled())
                window.close();
        });
        window.OpenFullReset();
        QCOMPARE(boxes.texts.last(), QStringLiteral("Операция отменена."));
        QVERIFY(!window.isVisible());
    }

    // Before the dialogue starts neither button is offered: Escape and the close button leave
    // the window as it is. Once "Отмена" is offered, Escape is "Отмена".
    void escapeFollowsTheBootLoaderButtons()
    {
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        ModalScript boxes;
        boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        bool triedEarly = false;
        bool stayed = false;
        bool escaped = false;
        Watcher user(
            [&] {
                if (!window.isVisible())
                    return;
                BootLoaderPanel* panel = window.pn_ULProgram;
                if (!triedEarly && panel->tmr_ULProgram->isActive()) {
                    triedEarly = true;
                    QTest::keyClick(&window, Qt::Key_Escape);
                    window.close();
                    stayed = window.isVisible();
                }
                if (!escaped && panel->bt_ULProgramCancel->isEnabled()) {
                    escaped = true;
                    QTest::keyClick(&window, Qt::Key_Escape);
                }
            },
            10);
        window.OpenFullReset();
        QVERIFY(triedEarly);
        QVERIFY(stayed);
        QVERIFY(escaped);
        QCOMPARE(boxes.texts.last(), QStringLiteral("Операция отменена."));
        QVERIFY(!window.isVisible());
    }

    // A device that another user holds is not worked on: the reset says so and closes, the
    // diagnostics log does not start.
    void busyDeviceRefused_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("full reset") << true;
        QTest::newRow("diagnostics") << false;
    }
    void busyDeviceRefused()
    {
        QFETCH(bool, reset);
        DeviceLock other(QString::fromLocal8Bit(m_device.devicePath));
        QVERIFY(other.tryLock());
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        ModalScript boxes;
        if (reset)
            boxes.answer(QMessageBox::Yes);
        boxes.answer(QMessageBox::Ok);
        bool started = false;
        QTimer::singleShot(60000, &window, [&] { window.done(QDialog::Rejected); }); // never hang
        Watcher user([&] {
            if (!window.isVisible() || reset)
                return;
            if (!started) {
                started = true;
                QTimer::singleShot(0, &window, [&] {
                    window.pn_Log->bt_LogStart->click();
                    window.pn_Log->bt_LogClose->click();
                });
            }
        });
        if (reset)
            window.OpenFullReset();
        else
            window.OpenDiagnostics();
        QCOMPARE(boxes.texts.last(), QStringLiteral("Устройство занято другой операцией этой программы"));
        QCOMPARE(boxes.unexpected, 0);
        QVERIFY(!window.isVisible());
        QVERIFY(!m_link.isOpen());
        QVERIFY(m_device.control("status").contains("mode=password"));
    }

    // "Обновление прошивки": the open dialog with the model's filter; a wrong image is refused
    // before the window shows; a good one runs the upload.
    void firmwareUpdate()
    {
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        QTemporaryDir from;
        writeFile(from.filePath("empty.bin"), {});
        QByteArray image(5000, 'f');
        writeFile(from.filePath("lx31e0413.bin"), image);
        FileScript files;
        ModalScript boxes;
        files.answers << from.filePath("empty.bin");
        boxes.answer(QMessageBox::Ok);
        window.OpenFirmwareUpdate();
        QCOMPARE(boxes.texts, QStringList { "Файл прошивки пуст." });
        QCOMPARE(files.requests.first().title, QStringLiteral("Открыть файл прошивки"));
        QVERIFY(files.requests.first().filter.contains(QStringLiteral("lx31e*.bin")));

        files.answers << from.filePath("lx31e0413.bin");
        boxes.answer(QMessageBox::Ok);
        bool cycled = false;
        Watcher user([&] {
            BootLoaderPanel* panel = window.pn_ULProgram;
            if (!window.isVisible())
                return;
            if (panel->bt_ULProgramNext->isEnabled())
                panel->bt_ULProgramNext->click();
            if (!cycled && panel->st_ULProgram->text().startsWith(QStringLiteral("Выключите"))) {
                cycled = true;
                m_device.control("power-cycle");
            }
        });
        window.OpenFirmwareUpdate();
        QCOMPARE(window.windowTitle(), QStringLiteral("Обновление прошивки"));
        QCOMPARE(boxes.texts.last(), QStringLiteral("Прошивка загружена успешно. Устройство перезапущено."));
        QTRY_COMPARE_WITH_TIMEOUT(readFile(m_dir.filePath("firmware/lx31e0413.bin")), image, 10000);
    }

    // "Диагностика": six line boxes for the serial model, "Системные" off; records stream in
    // until "Стоп"; the saved file has the grid's lines; "Очистить лог" empties it; "Закрыть"
    // during a second run ends it and closes the window.
    void diagnostics()
    {
        QCOMPARE(m_device.control("stream-period 20"), QByteArray("OK"));
        Tfrm_read window;
        window.setMaintenanceLink(&m_link);
        DiagnosticsPanel* panel = window.pn_Log;
        FileScript files;
        ModalScript boxes;
        const QString saved = m_dir.filePath("log.txt");
        files.answers << saved;
        boxes.answer(QMessageBox::Yes); // "Очистить лог"
        int phase = 0;
        int rowsSaved = 0;
        QTimer::singleShot(60000, &window, [&] { window.pn_Log->bt_LogClose->click(); }); // never hang
        Watcher user([&] {
            if (!window.isVisible())
                return;
            switch (phase) {
            case 0:
                QCOMPARE(panel->portBoxes.size(), 6);
                QVERIFY(!panel->ch_SysMsgs->isChecked());
                QVERIFY(!panel->bt_LogPause->isEnabled());
                // The click runs the log and returns when it ends: not from the watcher's tick.
                phase = 1;
                QTimer::singleShot(0, panel, [panel] { panel->bt_LogStart->click(); });
                break;
            case 1:
                if (panel->grd_Log->model()->rowCount() >= 5 && panel->bt_LogPause->isEnabled()) {
                    panel->bt_LogPause->click();
                    phase = 2;
                }
                break;
            case 2:
                if (panel->bt_LogStart->isEnabled()) {
                    rowsSaved = panel->grd_Log->model()->rowCount();
                    panel->bt_LogSave->click();
                    panel->bt_LogClear->click();
                    QCOMPARE(panel->grd_Log->model()->rowCount(), 0);
                    QVERIFY(!panel->bt_LogSave->isEnabled());
                    phase = 3;
                    QTimer::singleShot(0, panel, [panel] { panel->bt_LogStart->click(); });
                }
                break;
            case 3:
                if (panel->grd_Log->model()->rowCount() >= 2) {
                    panel->bt_LogClose->click();
                    phase = 4;
                }
                break;
            default:
                break;
            }
        });
        window.OpenDiagnostics();
        QCOMPARE(phase, 4);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Диагностика"));
        QCOMPARE(boxes.unexpected, 0);
        QCOMPARE(files.requests.first().defaultSuffix, QStringLiteral("txt"));
        QCOMPARE(files.requests.first().title, QStringLiteral("Записать лог в файл"));
        const QList<QByteArray> lines = readFile(saved).split('\n');
        QCOMPARE(lines.size() - 1, rowsSaved);
        const QRegularExpression format(QStringLiteral(R"(^[1-6] \| (<<<|>>>|INF) \| \d\d\.\d\d\.\d\d \d\d:\d\d:\d\d  \| .*\r$)"));
        for (qsizetype i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(format.match(QString::fromLatin1(lines.at(i))).hasMatch(), lines.at(i).constData());
        QVERIFY(!m_link.isOpen());
        QVERIFY(m_device.control("status").contains("mode=password"));
    }
};

QTEST_MAIN(TestLinkUiMaintenance)
#include "tst_link_ui_maintenance.moc"
