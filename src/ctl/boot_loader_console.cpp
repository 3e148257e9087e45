/*
 * Runs the device boot-loader dialogue from a terminal. TerminalBootUi turns the dialogue's panel
 * calls into printed lines. runBootLoaderDialogue prepares and claims the port, connects stop
 * signals to cancel and standard input to next, then hands the dialogue to the caller's run
 * function. It maps the outcome that run returns to an exit status. readInputLine reads one byte
 * at a time, so it consumes no input meant for the dialogue's own notifier.
 */
#include "ctl/boot_loader_console.h"

#include "ctl/commands.h"
#include "ctl/device_claim_console.h"
#include "ctl/device_line.h"
#include "link/device_claim.h"
#include "ctl/stop_signals.h"
#include "link/device_link.h"
#include "model/cp1251.h"

#include <QSocketNotifier>
#include <cerrno>
#include <unistd.h>

namespace lirexctl {

namespace {

// The panel as lines: instructions and information on standard output, errors and the
// progress (every tenth) on standard error.
class TerminalBootUi final : public BootLoaderUi {
public:
    // Mirrors the panel's Cancel button; the stop-signal handler reads it to decide whether
    // cancelling is still allowed.
    bool cancelEnabled = false;

    void setInstruction(const QByteArray& text) override
    {
        // The upload rewrites the line with its percentage; the bar's lines say that already.
        if (!text.startsWith(CP("Файл: ")) || !text.endsWith('%'))
            printCp(text);
    }
    void setProgressVisible(bool) override { }
    void setProgress(int percent) override
    {
        // Prints only when the tens digit changes; for example, 0, 5, 12, 19, 20 prints 0%, 12%
        // and 20%.
        if (percent / 10 == m_lastTenth)
            return;
        m_lastTenth = percent / 10;
        printCpError(QByteArray::number(percent) + '%');
    }
    void setNextEnabled(bool) override { }
    void setCancelEnabled(bool enabled) override { cancelEnabled = enabled; }
    void showInfo(const QByteArray& text) override { printCp(text); }
    void showError(const QByteArray& text) override { printCpError(text); }

private:
    int m_lastTenth = -1;
};

} // namespace

bool readInputLine(QByteArray& line)
{
    line.clear();
    for (;;) {
        char c = 0;
        // One byte per read, so nothing after the newline is taken from the descriptor.
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // On end of input or a read error, a last line without a newline still counts as a line.
        if (n <= 0)
            return !line.isEmpty();
        if (c == '\n')
            return true;
        // Carriage returns are dropped and the line is capped at 256 bytes; longer input is still
        // read, but discarded up to the newline.
        if (c != '\r' && line.size() < 256)
            line += c;
    }
}

int runBootLoaderDialogue(
    const DeviceOptions& options, const std::function<BootLoaderDialogue::Outcome(BootLoaderDialogue&)>& run)
{
    DeviceLink link;
    ConsoleLinkUi linkUi;
    prepareLink(link, linkUi, options);
    // The device stays this command's own from the first step to the last.
    DeviceClaim claim(link.PortPath());
    // A failed claim returns its status before any UI or signal handling is set up.
    if (const int held = claimDevice(claim); held != Ok)
        return held;
    TerminalBootUi ui;
    BootLoaderDialogue dialogue(link, ui);
    bool nextGiven = false;
    // Cancel is offered from the start, until setCancelEnabled(false) arrives.
    ui.cancelEnabled = true;

    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, [&](int) {
        if (ui.cancelEnabled)
            dialogue.cancel();
        else
            printCpError(CP("Сброс настроек уже идет и не может быть прерван."));
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            // No one is left to press Enter.
            input.setEnabled(false);
            if (!nextGiven && ui.cancelEnabled)
                dialogue.cancel();
            return;
        }
        // Only the first newline counts as Next; later input is read and ignored.
        if (!nextGiven && QByteArray(buffer, static_cast<qsizetype>(n)).contains('\n')) {
            nextGiven = true;
            dialogue.next();
        }
    });

    printCp(CP("Убедитесь, что устройство подключено к компьютеру и включено в сеть."));
    printCp(CP("Нажмите Enter, чтобы продолжить (Далее), или Ctrl+C для отмены."));
    const BootLoaderDialogue::Outcome outcome = run(dialogue);
    // The port is closed before the outcome is mapped; NoPort becomes the usage status, and every
    // other outcome except Done becomes a failure.
    link.ClosePort();
    switch (outcome) {
    case BootLoaderDialogue::Outcome::Done:
        return Ok;
    case BootLoaderDialogue::Outcome::NoPort:
        return Usage;
    default:
        return Failed;
    }
}

} // namespace lirexctl
