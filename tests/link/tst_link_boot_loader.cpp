// The boot-loader dialogues of the device link against the device emulator: the firmware
// update and the full reset on the serial model and through the USB adapter's power cycle,
// "Отмена" in every wait, a silent boot loader, a lost line, a slow repairs prompt, a failed
// upload, and the check of the firmware image before anything starts.
#include "link/boot_loader_dialogue.h"
#include "link/device_link.h"
#include "model/cp1251.h"
#include "model/current_model.h"
#include "support/recording_link_ui.h"
#include "tools/lxdevice_scenario.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

namespace {

const QByteArray kFirmwarePowerText = Cp1251::fromUtf8(
    "Выключите устройство из сети, а через несколько секунд снова включите. Загрузка начнется автоматически.");
const QByteArray kResetPowerText = Cp1251::fromUtf8("Выключите устройство из сети, а через несколько секунд снова "
                                                    "включите. Сброс настроек будет проведен автоматически после "
                                                    "запуска устройства.");

QString U(const QByteArray& cp)
{
    return Cp1251::toUnicode(cp);
}

// The panel as a record: what it showed, and hooks that play the user.
class RecordingBootUi final : public BootLoaderUi {
public:
    QList<QByteArray> instructions;
    QStringList infos;
    QStringList errors;
    QList<int> bars;
    bool nextEnabled = true;
    bool cancelEnabled = true;
    std::function<void(const QByteArray&)> onInstruction;
    std::function<void(int)> onProgress;

    void setInstruction(const QByteArray& text) override
    {
        instructions.append(text);
        if (onInstruction)
            onInstruction(text);
    }
    void setProgressVisible(bool) override { }
    void setProgress(int percent) override
    {
        bars.append(percent);
        if (onProgress)
            onProgress(percent);
    }
    void setNextEnabled(bool enabled) override { nextEnabled = enabled; }
    void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void showInfo(const QByteArray& text) override { infos.append(U(text)); }
    void showError(const QByteArray& text) override { errors.append(U(text)); }
    QStringList messages() const { return infos + errors; }
};

QByteArray firmwareImage(int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>((i * 7919) >> 3);
    return image;
}

} // namespace

class TestLinkBootLoader : public QObject {
    Q_OBJECT

    // One emulator with its state folder, the link and the dialogue over it.
    struct Bench {
        QTemporaryDir dir;
        QString linkPath;
        LxDeviceProcess device;
        RecordingLinkUi linkUi;
        DeviceLink link;
        RecordingBootUi ui;
        BootLoaderDialogue dialogue { link, ui };

        bool start(int model, QStringList extra = {})
        {
            if (!SelectModel(model))
                return false;
            QStringList args { "--model", QString::number(model), "--state", dir.path(), "--off-ms", "300" };
            if (model != 29) {
                linkPath = dir.filePath("ttyUSB-LX");
                args << "--link" << linkPath;
            }
            QString error;
            if (!device.start(args + extra, &error)) {
                qWarning("%s", qPrintable(error));
                return false;
            }
            link.setUi(&linkUi);
            link.setPortSettings(0, model == 29 ? QString::fromLocal8Bit(device.devicePath) : linkPath);
            dialogue.pollMs = 50;
            return true;
        }
        // "Далее" a little after the dialogue starts waiting; the power switched off and on as
        // the instruction asks.
        void pressNextAndCycle(bool cycle = true)
        {
            QTimer::singleShot(100, &link, [this] { dialogue.next(); });
            if (!cycle)
                return;
            ui.onInstruction = [this](const QByteArray& text) {
                if (text == kFirmwarePowerText || text == kResetPowerText)
                    QTimer::singleShot(0, &link, [this] { device.control("power-cycle"); });
            };
        }
        void cancelAfter(int ms)
        {
            QTimer::singleShot(ms, &link, [this] { dialogue.cancel(); });
        }
        QString writeImage(int size)
        {
            const QString path = dir.filePath("lx31e0412.bin");
            Scenario::writeFile(path, firmwareImage(size));
            return path;
        }
    };

private slots:
    void initTestCase() { qunsetenv("LIREX_PORT"); }

    // The update on the serial model and through the USB adapter that vanishes while the power
    // is off: the image arrives whole, the bar ends at 100, one success message.
    void firmwareUpdate_data()
    {
        QTest::addColumn<int>("model");
        QTest::newRow("serial") << 29;
        QTest::newRow("usb") << 28;
    }
    void firmwareUpdate()
    {
        QFETCH(int, model);
        Bench b;
        QVERIFY(b.start(model));
        const QString image = b.writeImage(70000);
        b.pressNextAndCycle();
        QCOMPARE(b.dialogue.UploadFirmware(image), BootLoaderDialogue::Outcome::Done);
        QCOMPARE(b.ui.messages(), QStringList { "Прошивка загружена успешно. Устройство перезапущено." });
        QVERIFY(!b.ui.nextEnabled);
        QCOMPARE(b.ui.bars.last(), 100);
        QVERIFY(b.ui.instructions.contains(Cp1251::fromUtf8("Файл: lx31e0412.bin")));
        // The loader stores the image once the batch has ended.
        QTRY_COMPARE_WITH_TIMEOUT(
            Scenario::readFile(b.dir.filePath("firmware/lx31e0412.bin")), firmwareImage(70000), 10000);
        QVERIFY(b.linkUi.errors.isEmpty());
    }

    // The full reset on both kinds of model: every step seen, the bar through its marks, the
    // device back at its defaults, "Отмена" taken away once "RESET" is sent.
    void fullReset_data() { firmwareUpdate_data(); }
    void fullReset()
    {
        QFETCH(int, model);
        Bench b;
        Scenario::writeMailboxes(b.dir.path(), Scenario::threeMessages());
        QVERIFY(b.start(model));
        b.pressNextAndCycle();
        QCOMPARE(b.dialogue.FullReset(), BootLoaderDialogue::Outcome::Done);
        QCOMPARE(b.ui.messages(), QStringList { "Настройки сброшены." });
        QCOMPARE(b.ui.bars, (QList<int> { 0, 10, 20, 35, 65, 85, 100 }));
        QVERIFY(!b.ui.cancelEnabled);
        QVERIFY(b.ui.instructions.contains(Cp1251::fromUtf8("Идет запуск устройства...")));
        QCOMPARE(b.ui.instructions.last(), Cp1251::fromUtf8("Идет сброс настроек..."));
        b.link.ClosePort();
        QTRY_VERIFY_WITH_TIMEOUT(Scenario::readFile(b.dir.filePath("mailboxes/0/messages.ini")).isEmpty(), 10000);
    }

    // "Отмена" in each wait ends with the dialogue's cancel message; before "Далее" the port
    // is never opened and nothing is sent.
    void cancel_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("cycle");
        QTest::addColumn<QString>("message");
        const QString upload = QStringLiteral("Загрузка отменена.");
        const QString reset = QStringLiteral("Операция отменена.");
        QTest::newRow("firmware before Далее") << 29 << false << false << false << upload;
        QTest::newRow("reset before Далее") << 29 << true << false << false << reset;
        QTest::newRow("firmware, device never switched off") << 29 << false << true << false << upload;
        QTest::newRow("reset, device never switched off") << 29 << true << true << false << reset;
        QTest::newRow("usb firmware, adapter never gone") << 28 << false << true << false << upload;
        QTest::newRow("usb reset, adapter never gone") << 58 << true << true << false << reset;
    }
    void cancel()
    {
        QFETCH(int, model);
        QFETCH(bool, reset);
        QFETCH(bool, next);
        QFETCH(bool, cycle);
        QFETCH(QString, message);
        Bench b;
        QVERIFY(b.start(model));
        const QString image = b.writeImage(2000);
        bool opened = false;
        if (next)
            b.pressNextAndCycle(cycle);
        b.cancelAfter(800);
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { opened = opened || b.link.isOpen(); });
        probe.start(20);
        const auto outcome = reset ? b.dialogue.FullReset() : b.dialogue.UploadFirmware(image);
        QCOMPARE(outcome, BootLoaderDialogue::Outcome::Cancelled);
        QCOMPARE(b.ui.messages(), QStringList { message });
        if (!next)
            QVERIFY(!opened);
        QCOMPARE(b.device.control("status").contains("mode=password"), true);
    }

    // "Отмена" while the image travels: the upload is broken off.
    void cancelDuringUpload()
    {
        Bench b;
        QVERIFY(b.start(29));
        const QString image = b.writeImage(300000);
        b.pressNextAndCycle();
        b.ui.onProgress = [&](int percent) {
            if (percent > 0 && percent < 100)
                b.dialogue.cancel();
        };
        QCOMPARE(b.dialogue.UploadFirmware(image), BootLoaderDialogue::Outcome::Cancelled);
        QCOMPARE(b.ui.messages(), QStringList { "Загрузка прервана. Необходимо повторить загрузку." });
    }

    // The device breaks the upload off: the failure message, no image kept.
    void uploadFailure()
    {
        Bench b;
        QVERIFY(b.start(29));
        const QString image = b.writeImage(20000);
        QCOMPARE(b.device.control("cancel-next"), QByteArray("OK"));
        b.pressNextAndCycle();
        QCOMPARE(b.dialogue.UploadFirmware(image), BootLoaderDialogue::Outcome::Failed);
        QCOMPARE(b.ui.messages(), QStringList { "Ошибка при загрузке прошивки. Необходимо повторить загрузку." });
        QVERIFY(!QFile::exists(b.dir.filePath("firmware/lx31e0412.bin")));
    }

    // A boot loader that prints nothing: the waits without a limit go on until "Отмена".
    void silentBootLoader_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("firmware") << false;
        QTest::newRow("reset") << true;
    }
    void silentBootLoader()
    {
        QFETCH(bool, reset);
        Bench b;
        QVERIFY(b.start(29));
        QCOMPARE(b.device.control("boot-silent on"), QByteArray("OK"));
        const QString image = b.writeImage(2000);
        b.pressNextAndCycle();
        b.cancelAfter(2500);
        QElapsedTimer clock;
        clock.start();
        const auto outcome = reset ? b.dialogue.FullReset() : b.dialogue.UploadFirmware(image);
        QCOMPARE(outcome, BootLoaderDialogue::Outcome::Cancelled);
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(b.ui.messages(), QStringList { reset ? "Операция отменена." : "Загрузка отменена." });
    }

    // The line goes away during a wait without a limit: the dialogue ends as a silent device.
    void lostLine()
    {
        Bench b;
        QVERIFY(b.start(29));
        QCOMPARE(b.device.control("boot-silent on"), QByteArray("OK"));
        b.pressNextAndCycle();
        b.ui.onInstruction = [&](const QByteArray& text) {
            if (text == kResetPowerText)
                QTimer::singleShot(300, &b.link, [&] { b.device.terminate(); });
        };
        QCOMPARE(b.dialogue.FullReset(), BootLoaderDialogue::Outcome::Failed);
        QCOMPARE(b.ui.messages(), QStringList { "Нет ответа от устройства." });
    }

    // The repairs prompt 100 s after the start still passes the 120 s limit, 200 s does not;
    // the emulator's clock and the limits run twenty times faster.
    void slowRepairsPrompt_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("passes");
        QTest::newRow("100 s") << 100000 << true;
        QTest::newRow("200 s") << 200000 << false;
    }
    void slowRepairsPrompt()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, passes);
        Bench b;
        QVERIFY(b.start(29));
        QCOMPARE(b.device.control("time-scale 20"), QByteArray("OK"));
        QCOMPARE(b.device.control("repairs-delay " + QByteArray::number(delayMs)), QByteArray("OK"));
        b.dialogue.timeScale = 20;
        b.pressNextAndCycle();
        const auto outcome = b.dialogue.FullReset();
        if (passes) {
            QCOMPARE(outcome, BootLoaderDialogue::Outcome::Done);
            QCOMPARE(b.ui.messages(), QStringList { "Настройки сброшены." });
        } else {
            QCOMPARE(outcome, BootLoaderDialogue::Outcome::Failed);
            QCOMPARE(b.ui.messages(), QStringList { "Нет ответа от устройства." });
            QVERIFY(b.ui.cancelEnabled);
        }
    }

    // The image is checked before the dialogue starts: missing, a folder, unreadable and empty
    // files are refused; any size from one byte on goes, far beyond what a device held so far.
    void firmwareFileCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size"); // -1: nothing made; -2: a folder
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("problem");
        QTest::newRow("one byte") << "good.bin" << qint64(1) << true << QString();
        QTest::newRow("9 MB") << "big.bin" << qint64(9) * 1024 * 1024 << true << QString();
        QTest::newRow("64 MB") << "bigger.bin" << qint64(64) * 1024 * 1024 << true << QString();
        QTest::newRow("missing") << "missing.bin" << qint64(-1) << true << "Файл не найден.";
        QTest::newRow("folder") << "folder.bin" << qint64(-2) << true << "Файл не найден.";
        QTest::newRow("empty") << "empty.bin" << qint64(0) << true << "Файл прошивки пуст.";
        QTest::newRow("unreadable") << "locked.bin" << qint64(1) << false << "Не удалось прочитать файл прошивки.";
    }
    void firmwareFileCheck()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, readable);
        QFETCH(QString, problem);
        if (!readable && ::geteuid() == 0)
            QSKIP("root reads every file");
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        if (size == -2) {
            QVERIFY(QDir().mkpath(path));
        } else if (size >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(size)); // sparse: no disk space taken
            file.close();
            if (!readable)
                QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
        QCOMPARE(U(BootLoaderDialogue::CheckFirmwareFile(path)), problem);
    }
};

QTEST_GUILESS_MAIN(TestLinkBootLoader)
#include "tst_link_boot_loader.moc"
