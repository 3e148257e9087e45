/*
 * Runs the two boot-loader operations against DeviceLink and reports them through BootLoaderUi.
 * CommonStart waits for next(), opens the port, asks for a power cycle and, for a USB adapter,
 * waits for it to vanish and return. The operation then follows the loader's lines with awaitText,
 * which keeps unmatched text in m_seen for the next wait. Cancel stops the link, which ends every
 * pending wait with kStopped.
 */
#include "link/boot_loader_dialogue.h"

#include "core/network_port.h"
#include "link/device_link.h"
#include "link/ymodem.h"
#include "model/cp1251.h"
#include "model/current_model.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

// This is the single message used whenever the loader falls silent.
const QByteArray& noAnswerText()
{
    return CP("Нет ответа от устройства.");
}

// The upload's progress on the panel: the bar, and the instruction line with the percentage.
class PanelProgress final : public Ymodem::Progress {
public:
    // Passes YMODEM progress to the panel: started sets the bar to 0 and finished sets it to 100.
    explicit PanelProgress(BootLoaderUi& ui)
        : m_ui(ui)
    {
    }
    void started(const QByteArray&, qint64) override { m_ui.setProgress(0); }
    void progress(const QByteArray& name, int percent) override
    {
        m_ui.setProgress(percent);
        // For example, the line reads "Файл: fw.bin: 42%".
        m_ui.setInstruction(CP("Файл: ") + name + ": " + QByteArray::number(percent) + '%');
    }
    void finished(const QByteArray&) override { m_ui.setProgress(100); }

private:
    BootLoaderUi& m_ui;
};

} // namespace

BootLoaderDialogue::BootLoaderDialogue(DeviceLink& link, BootLoaderUi& ui)
    : m_link(link)
    , m_ui(ui)
{
}

// The checks run in order: missing, then unreadable, then empty. The file is opened only to test
// that it can be read.
QByteArray BootLoaderDialogue::CheckFirmwareFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isFile())
        return CP("Файл не найден.");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return CP("Не удалось прочитать файл прошивки.");
    if (info.size() == 0)
        return CP("Файл прошивки пуст.");
    return {};
}

// The wake lets a WaitFor that is polling m_next see the new value.
void BootLoaderDialogue::next()
{
    m_next = true;
    m_link.wake();
}

void BootLoaderDialogue::cancel()
{
    m_link.stop();
}

bool BootLoaderDialogue::adapterPresent() const
{
    // A named device file (the setting or LIREX_PORT) is there while its node is; otherwise
    // the adapter is looked up among the system's ports.
    const QString path = m_link.PortPath();
    // An empty port path counts as no adapter.
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool BootLoaderDialogue::waitForAdapter(bool present)
{
    for (;;) {
        if (adapterPresent() == present)
            return true;
        // The condition is never true, so each call only waits pollMs. Only kStopped ends the
        // wait; any other result looks at the adapter again.
        if (m_link.WaitFor([] { return false; }, pollMs) == Link::kStopped)
            return false;
    }
}

LinkResult BootLoaderDialogue::awaitText(const QByteArray& text, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Everything through the match is removed, so text after it stays for the next wait.
        const qsizetype at = m_seen.indexOf(text);
        if (at >= 0) {
            m_seen.remove(0, at + text.size());
            return Link::kOk;
        }
        // Only a tail that may begin the text is worth keeping.
        if (m_seen.size() >= text.size())
            m_seen = m_seen.right(text.size() - 1);
        // With no limit, left stays 0, and that 0 is passed to ReceiveSome.
        int left = 0;
        if (limitMs > 0) {
            // For example, a limit of 3000 ms with 2900 ms elapsed leaves 100 ms for this receive.
            left = static_cast<int>(limitMs - clock.elapsed());
            if (left <= 0)
                return Link::kNoAnswer;
        }
        QByteArray chunk;
        const LinkResult r = m_link.ReceiveSome(chunk, left);
        // kStopped and other link failures are passed up as they are.
        if (r != Link::kOk)
            return r;
        m_seen += chunk;
    }
}

BootLoaderDialogue::Start BootLoaderDialogue::CommonStart(const QByteArray& powerCycleText)
{
    // Both are reset so that an earlier next() or leftover text does not carry into this run.
    m_next = false;
    m_seen.clear();
    // The time limit is 0, and the wait ends on next() or on cancel.
    if (m_link.WaitFor([this] { return m_next; }, 0) != Link::kOk)
        return Start::Cancelled;

    // OpenPort closes the port, finds the device and says why it cannot be opened.
    if (m_link.OpenPort(DeviceLink::Opener::Firmware) != DeviceLink::OpenResult::Opened)
        return Start::Failed;
    m_ui.setInstruction(powerCycleText);
    m_ui.setNextEnabled(false);

    // Network ports skip this step. Only a local USB adapter is closed, watched while it
    // disappears and reappears, and then reopened at the same path.
    if (IsUsbModel() && !NetworkPort::isNetworkText(m_link.PortPath())) {
        // The adapter vanishes while the device is off and comes back when it is on again
        // (behind a device server that happens out of sight).
        m_link.ClosePort();
        if (!waitForAdapter(false) || !waitForAdapter(true))
            return Start::Cancelled;
        if (!m_link.OpenPortAt(m_link.PortPath())) {
            m_ui.showError(CP("Не удалось открыть USB порт."));
            return Start::Failed;
        }
    }
    // Anything received while the port was reopened is discarded.
    m_seen.clear();
    return Start::Ready;
}

BootLoaderDialogue::Outcome BootLoaderDialogue::UploadFirmware(const QString& path)
{
    const QByteArray& cancelled = CP("Загрузка отменена.");
    switch (CommonStart(CP("Выключите устройство из сети, а через несколько секунд снова включите. Загрузка "
                           "начнется автоматически."))) {
    case Start::Cancelled:
        m_ui.showInfo(cancelled);
        return Outcome::Cancelled;
    case Start::Failed:
        return Outcome::NoPort;
    case Start::Ready:
        break;
    }
    // The stop of a wait is the user's "Отмена"; anything else is the loader's silence (or a
    // lost line).
    auto failed = [&](LinkResult r) {
        if (r == Link::kStopped) {
            m_ui.showInfo(cancelled);
            return Outcome::Cancelled;
        }
        m_ui.showError(noAnswerText());
        return Outcome::Failed;
    };

    // There is no limit here, because the user switches the device on at their own pace. USB
    // models and other models announce the loader with different lines.
    LinkResult r = awaitText(IsUsbModel() ? QByteArray("2\r\n") : QByteArray("Press L to load new program"), 0);
    if (r != Link::kOk)
        return failed(r);
    m_link.WriteText("L");
    // Each reply must come within 3 s, divided by timeScale.
    if ((r = awaitText("Load new program(Y/N)?", scaled(3000))) != Link::kOk)
        return failed(r);
    m_link.WriteText("Y");
    if ((r = awaitText("Start YModem upload", scaled(3000))) != Link::kOk)
        return failed(r);
    // "C" is the YMODEM receiver's request to start the transfer with CRC.
    if ((r = awaitText("C", scaled(3000))) != Link::kOk)
        return failed(r);

    m_ui.setInstruction(CP("Файл: ") + Cp1251::fromUnicode(QFileInfo(path).fileName()));
    m_ui.setProgress(0);
    m_ui.setProgressVisible(true);
    m_link.PurgeRead();
    PanelProgress progress(m_ui);
    r = Ymodem::send(m_link, path, &progress);
    if (r == Link::kOk) {
        m_ui.showInfo(CP("Прошивка загружена успешно. Устройство перезапущено."));
        return Outcome::Done;
    }
    // A stop during the transfer is shown as an interrupted load that must be repeated, not as a
    // plain cancel.
    if (r == Link::kStopped) {
        m_ui.showError(CP("Загрузка прервана. Необходимо повторить загрузку."));
        return Outcome::Cancelled;
    }
    m_ui.showError(CP("Ошибка при загрузке прошивки. Необходимо повторить загрузку."));
    return Outcome::Failed;
}

BootLoaderDialogue::Outcome BootLoaderDialogue::FullReset()
{
    const QByteArray& cancelled = CP("Операция отменена.");
    switch (CommonStart(CP("Выключите устройство из сети, а через несколько секунд снова включите. Сброс настроек "
                           "будет проведен автоматически после запуска устройства."))) {
    case Start::Cancelled:
        m_ui.showInfo(cancelled);
        return Outcome::Cancelled;
    case Start::Failed:
        return Outcome::NoPort;
    case Start::Ready:
        break;
    }
    auto failed = [&](LinkResult r) {
        if (r == Link::kStopped) {
            m_ui.showInfo(cancelled);
            return Outcome::Cancelled;
        }
        m_ui.showError(noAnswerText());
        return Outcome::Failed;
    };

    // There is no limit here, as with the firmware start.
    LinkResult r = awaitText("Launching program...", 0);
    if (r != Link::kOk)
        return failed(r);
    m_ui.setInstruction(CP("Идет запуск устройства..."));
    // With timeScale 10, for example, the 120000 ms limit becomes 12000 ms.
    if ((r = awaitText("Press R in 3s for repairs menu", scaled(120000))) != Link::kOk)
        return failed(r);
    m_link.WriteText("R");
    if ((r = awaitText("Enter RESET for full reset, REPAIR for file system repair", scaled(3000))) != Link::kOk)
        return failed(r);

    // From here on the reset cannot be abandoned.
    m_ui.setCancelEnabled(false);
    // The carriage return ends the typed RESET command.
    m_link.WriteText("RESET\r");
    m_ui.setInstruction(CP("Идет сброс настроек..."));
    m_ui.setProgress(0);
    m_ui.setProgressVisible(true);
    struct Step {
        const char* text;
        int limitMs;
        int bar;
    };
    // Each line must arrive within its own limit, and the bar moves after it arrives. For example,
    // the bar reaches 35% after "Clearing menus...".
    static const Step kSteps[] = {
        { "Clearing timetables...", 10000, 10 },
        { "Clearing profiles...", 10000, 20 },
        { "Clearing menus...", 20000, 35 },
        { "Clearing mailboxes...", 40000, 65 },
        { "Deleting user files...", 60000, 85 },
        { "All settings have been cleared.", 120000, 100 },
    };
    for (const Step& step : kSteps) {
        // Every result other than kOk, including kStopped, is reported as no answer here.
        if (awaitText(step.text, scaled(step.limitMs)) != Link::kOk) {
            m_ui.showError(noAnswerText());
            return Outcome::Failed;
        }
        m_ui.setProgress(step.bar);
    }
    m_ui.showInfo(CP("Настройки сброшены."));
    return Outcome::Done;
}
