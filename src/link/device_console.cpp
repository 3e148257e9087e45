/*
 * Each command goes out through sendAndStartWait, which clears the receive buffer and restarts the
 * timer. waitUntil then pumps events until a predicate over the accumulated buffer yields a
 * result. ParseAnswer decides when a command's answer is complete. Login first brings the console
 * back to its password prompt before sending the password. The methods that send refuse with 101
 * when called from inside another wait.
 */
#include "link/device_link.h"

#include "link/quit_answer.h"
#include "model/cp1251.h"
#include "model/current_model.h"

// The console dialogue: framed commands, answers, log-in and quitting.

namespace {

bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Bytes up to and including space, plus DEL, count as blanks; bytes 0x80 and above are kept,
    // so cp1251 text survives.
    return u <= 0x20 || u == 0x7f;
}

QByteArray trimmedOfControls(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin).toByteArray();
}

// A decimal error number: digits only, small enough for a result code.
bool parseNumber(const QByteArray& digits, LinkResult& number)
{
    // Nine digits at most, so the value always fits an int.
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    for (char c : digits)
        if (c < '0' || c > '9')
            return false;
    number = digits.toInt();
    return true;
}

const QByteArray kQuitString = QByteArrayLiteral("6\r quit\r");
const QByteArray kPrompt = QByteArrayLiteral("Password: ");

} // namespace

bool DeviceLink::ParseAnswer(const QByteArray& text, QByteArray& value, LinkResult& status)
{
    const qsizetype p = text.indexOf('#');
    if (p < 0)
        return false;
    // The window before '#' grows one byte leftwards at a time, so the status word nearest the '#'
    // is found first. For "12 OK#", the window "OK" matches at i = 3 and the value becomes "12".
    for (qsizetype i = p - 1; i >= 0; --i) {
        const QByteArrayView w = QByteArrayView(text).sliced(i, p - i);
        if (w.contains("OK")) {
            status = Link::kOk;
            value = trimmedOfControls(QByteArrayView(text).first(i));
            return true;
        }
        if (w.contains("ERR")) {
            // For "ERR 5#", the window is "ERR 5" once it reaches the E, and the digits after ERR
            // give status 5. Anything but digits after ERR rejects the whole answer.
            const QByteArray e = trimmedOfControls(w);
            LinkResult number = 0;
            if (!e.startsWith("ERR") || !parseNumber(trimmedOfControls(QByteArrayView(e).sliced(3)), number))
                return false;
            status = number;
            value = trimmedOfControls(QByteArrayView(text).first(i));
            return true;
        }
    }
    return false;
}

LinkResult DeviceLink::AnswerWait(QByteArray* value)
{
    return waitUntil([&]() -> std::optional<LinkResult> {
        QByteArray text;
        LinkResult status = 0;
        // The whole buffer is parsed again on every arrival, so an answer split over several reads
        // completes once its '#' arrives.
        if (!ParseAnswer(m_rxBuffer, text, status))
            return std::nullopt;
        if (value)
            *value = text;
        return status;
    });
}

LinkResult DeviceLink::CommandWait(const QByteArray& command, QByteArray* value)
{
    if (m_pumping)
        return Link::kStopped;
    sendAndStartWait(command);
    return AnswerWait(value);
}

QByteArray DeviceLink::frame(const char* word, const QByteArray& code)
{
    return ' ' + QByteArray(word) + ' ' + code + ' ';
}

LinkResult DeviceLink::ReadObject(const QByteArray& code, QByteArray& value)
{
    return CommandWait(frame("geto", code), &value);
}

LinkResult DeviceLink::WriteObject(const QByteArray& code, const QByteArray& value)
{
    return CommandWait(frame("seto", code) + value + ' ');
}

LinkResult DeviceLink::ReadParam(const QByteArray& code, QByteArray& value)
{
    return CommandWait(frame("getp", code), &value);
}

LinkResult DeviceLink::WriteParam(const QByteArray& code, const QByteArray& value)
{
    return CommandWait(frame("setp", code) + value + ' ');
}

LinkResult DeviceLink::DeleteDeviceFile(const QByteArray& code)
{
    return CommandWait(frame("del", code));
}

LinkResult DeviceLink::WaitForText(const QByteArray& text, int limitMs)
{
    if (m_pumping)
        return Link::kStopped;
    m_rxBuffer.clear();
    m_stopFlag = false;
    m_rxFlag = false;
    StopTimer();
    m_timedOut = false;
    // With limit 0 the timer stays stopped, so only a stop or a lost line ends a wait that never
    // sees the text.
    if (limitMs != 0) {
        SetTimeout(limitMs);
        StartTimer();
    }
    for (;;) {
        if (!Pump())
            return Link::kStopped;
        if (m_stopFlag)
            return Link::kStopped;
        if ((limitMs != 0 && m_timedOut) || m_lineLost)
            return Link::kNoAnswer;
        if (m_rxFlag) {
            m_rxFlag = false;
            takeReceived();
            // The search covers every byte buffered since the wait began, so text split across
            // reads is still found.
            if (m_rxBuffer.contains(text)) {
                StopTimer();
                m_timedOut = false;
                return Link::kOk;
            }
        }
    }
}

LinkResult DeviceLink::Login(const QByteArray& password)
{
    if (m_pumping)
        return Link::kStopped;
    // Whichever state the console is in, this brings it back to the password prompt.
    WriteText(kQuitString);

    // Everything the console prints within the limit; the collecting ends sooner once the
    // console's answer to the quit string is provably complete (QuitAnswerComplete), unless
    // strict waits are asked for.
    m_rxBuffer.clear();
    m_stopFlag = false;
    m_rxFlag = false;
    StartTimer();
    for (;;) {
        if (!Pump())
            return Link::kStopped;
        if (m_stopFlag)
            return Link::kStopped;
        if (m_rxFlag) {
            m_rxFlag = false;
            takeReceived();
            // QuitAnswerComplete lets the collection end before the limit set by SetTimeout; under
            // strict waits the full limit always passes.
            if (!m_strictWaits && QuitAnswerComplete(m_rxBuffer))
                break;
        }
        if (expired())
            break;
    }

    // Without the prompt at the end, a carriage return is sent and a fresh limit runs until the
    // buffer ends with the prompt.
    if (!m_rxBuffer.endsWith(kPrompt)) {
        WriteText("\r");
        StartTimer();
        m_rxBuffer.clear();
        const LinkResult r = waitUntil([&]() -> std::optional<LinkResult> {
            if (m_rxBuffer.endsWith(kPrompt))
                return Link::kOk;
            return std::nullopt;
        });
        if (r != Link::kOk)
            return r;
    }

    sendAndStartWait(password + '\r');
    // The service word leads to a menu that prints "Your choice: " instead of the '#' of the
    // command level.
    const bool service = password == kServiceWord;
    return waitUntil([&]() -> std::optional<LinkResult> {
        if (m_rxBuffer.contains('#'))
            return Link::kOk;
        if (service && m_rxBuffer.contains("Your choice: "))
            return Link::kOk;
        // The checks run in this order on each arrival, so a '#' in the same buffer wins over
        // ERROR or BUSY.
        if (m_rxBuffer.contains("ERROR"))
            return Link::kWrongPassword;
        if (m_rxBuffer.contains("BUSY"))
            return Link::kBusy;
        return std::nullopt;
    });
}

LinkResult DeviceLink::Quit()
{
    if (m_pumping)
        return Link::kStopped;
    sendAndStartWait(kQuitString);
    return waitUntil([&]() -> std::optional<LinkResult> {
        if (m_rxBuffer.contains("OK"))
            return Link::kOk;
        // At the password prompt a carriage return is sent, and the quit still counts as done.
        if (m_rxBuffer.contains("Password:")) {
            WriteText("\r");
            return Link::kOk;
        }
        return std::nullopt;
    });
}

void DeviceLink::QuitQuietly()
{
    // A 100 ms limit and a purge keep this quit short; its result is ignored.
    SetTimeout(100);
    PurgeRead();
    Quit();
}

void DeviceLink::CloseLink()
{
    QuitQuietly();
    ClosePort();
}

LinkResult DeviceLink::CheckConnection()
{
    SetTimeout(3000);
    if (OpenPort(Opener::Mailbox) != OpenResult::Opened)
        return Link::kNotConnected;
    // A USB model passes once its port opens; other models must also answer the quit.
    const bool passed = IsUsbModel() || Quit() == Link::kOk;
    ClosePort();
    if (passed)
        return Link::kOk;
    // A silent device is a failed test in automatic mode as well; quiet only keeps the box away.
    if (!m_quiet)
        m_ui->showError(CP("Устройство не отвечает"));
    return Link::kNotConnected;
}
