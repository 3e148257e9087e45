/*
 * Runs a line-based command server on a Unix stream socket and turns each command into a change of
 * the line, fault, console, boot and device state objects it holds by reference. The owner calls
 * listen once, then on each turn of its poll loop calls addPollFds to collect the listening and
 * client descriptors, and handle with the polled results. handle accepts clients, buffers their
 * bytes, cuts out complete lines and passes each to execute. execute reads the first words and
 * answers one line starting with OK or ERR, which handle writes back with a line end.
 */
#include "control.h"

#include "boot_loader.h"
#include "console.h"
#include "device_state.h"
#include "faults.h"
#include "line.h"

#include "link/audio_codec.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A client's unfinished line that grows past this many bytes is thrown away in handle, so a sender
// that never sends a line end does not grow its buffer without bound.
constexpr qsizetype kMaxCommandLine = 4096;

// Reads an on/off word: on or 1 gives true, off or 0 gives false. Any other word returns false and
// leaves value as it was, so in execute the command test fails and, for example, "busy maybe"
// falls through to "ERR unknown command: busy".
bool onOff(const QByteArray& word, bool& value)
{
    if (word == "on" || word == "1") {
        value = true;
        return true;
    }
    if (word == "off" || word == "0") {
        value = false;
        return true;
    }
    return false;
}

// Name of a console mode for the status answer; a value outside the four listed cases gives ?.
const char* modeName(Console::Mode mode)
{
    switch (mode) {
    case Console::Mode::Password:
        return "password";
    case Console::Mode::Command:
        return "command";
    case Console::Mode::Mailbox:
        return "mailbox";
    case Console::Mode::Diagnostic:
        return "diagnostic";
    }
    return "?";
}

} // namespace

ControlServer::ControlServer(Line& line, DeviceState& state, Faults& faults, Console& console, BootLoader& boot)
    : m_line(line)
    , m_state(state)
    , m_faults(faults)
    , m_console(console)
    , m_boot(boot)
{
}

// Closes every client and the listening socket, and removes the socket file so the path is free
// for the next listen.
ControlServer::~ControlServer()
{
    for (const Client& client : m_clients)
        ::close(client.fd);
    if (m_listen >= 0) {
        ::close(m_listen);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

bool ControlServer::listen(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    // The zeroed address keeps the byte after the name as its terminator, so the encoded path must
    // be at least one byte shorter than sun_path.
    if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) {
        if (error)
            *error = QStringLiteral("control socket path too long: %1").arg(path);
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    ::unlink(name.constData());
    // The old socket file at this path was just removed because bind fails on an existing one;
    // non-blocking keeps accept4 and read from stalling the poll loop, and the backlog of 8 bounds
    // pending connections.
    m_listen = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listen, 8) != 0) {
        if (error)
            *error = QStringLiteral("control socket %1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // The path is kept only after a successful listen; the destructor uses it to remove the socket
    // file.
    m_path = path;
    return true;
}

// Appends the listening socket (once listening) and one entry per client, each waiting for input;
// handle matches entries by descriptor, so their order does not matter.
void ControlServer::addPollFds(std::vector<pollfd>& fds) const
{
    if (m_listen >= 0)
        fds.push_back({ m_listen, POLLIN, 0 });
    for (const Client& client : m_clients)
        fds.push_back({ client.fd, POLLIN, 0 });
}

// Handles every descriptor with events. An event other than POLLIN, such as a hang-up, also
// reaches the read below, which then returns 0 or fails and closes the client.
void ControlServer::handle(const std::vector<pollfd>& fds)
{
    for (const pollfd& p : fds) {
        if (!p.revents)
            continue;
        // A new connection starts with an empty buffer; a failed accept4 is ignored until the next
        // event.
        if (p.fd == m_listen) {
            const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0)
                m_clients.push_back({ fd, {} });
            continue;
        }
        for (size_t i = 0; i < m_clients.size(); ++i) {
            if (m_clients[i].fd != p.fd)
                continue;
            char buffer[1024];
            const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
            // End of file or a hard error closes and forgets the client; EAGAIN and EINTR leave it
            // for the next poll. The loop stops right after erase, so the shifted index is not
            // used again.
            if (n <= 0) {
                if (n < 0 && (errno == EAGAIN || errno == EINTR))
                    break;
                ::close(p.fd);
                m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
            // Bytes build up across reads until a line end arrives; one read can complete several
            // commands.
            m_clients[i].buffer.append(buffer, n);
            qsizetype end;
            // Each complete line is cut off with its line end and trimmed, so a trailing carriage
            // return is dropped: the buffer "busy on\r\nstat" runs "busy on" and keeps "stat" for
            // a later read.
            while ((end = m_clients[i].buffer.indexOf('\n')) >= 0) {
                const QByteArray command = m_clients[i].buffer.left(end);
                m_clients[i].buffer.remove(0, end + 1);
                const QByteArray answer = execute(command.trimmed()) + '\n';
                // Answers are short; a client that does not read them loses them.
                [[maybe_unused]] const ssize_t written = ::write(p.fd, answer.constData(), static_cast<size_t>(answer.size()));
            }
            // Only the unfinished tail is left here; past kMaxCommandLine bytes it is discarded,
            // and the rest of that line later arrives as a new command.
            if (m_clients[i].buffer.size() > kMaxCommandLine)
                m_clients[i].buffer.clear();
            break;
        }
    }
}

// Runs the first known command of a line. Each branch checks its arguments, then changes one
// shared object and answers OK, or answers ERR with a hint and changes nothing.
QByteArray ControlServer::execute(const QByteArray& line)
{
    // simplified collapses runs of blanks, so "noise   0.5" gives two words; value() gives an
    // empty array for a missing word, which the checks below reject.
    const QByteArrayList words = line.simplified().split(' ');
    const QByteArray command = words.value(0);
    const QByteArray arg = words.value(1);
    bool flag = false;
    bool ok = false;
    if (command.isEmpty())
        return "ERR empty command";
    if (command == "busy" && onOff(arg, flag)) {
        m_console.busy = flag;
        return "OK";
    }
    if (command == "silence" && onOff(arg, flag)) {
        m_line.setSilent(flag);
        return "OK";
    }
    if (command == "noise") {
        // Both ends, 0 and 1, are accepted; a word that is not a number fails the ok check.
        const double rate = arg.toDouble(&ok);
        if (!ok || rate < 0 || rate > 1)
            return "ERR noise takes a rate from 0 to 1";
        m_faults.noiseRate = rate;
        return "OK";
    }
    if (command == "seed") {
        const quint32 seed = arg.toUInt(&ok);
        if (!ok)
            return "ERR seed takes a number";
        m_faults.setSeed(seed);
        return "OK";
    }
    if (command == "drop") {
        // The answer is OK at once, whatever the line later does with the request.
        m_line.requestAbort(LineAbort::Drop);
        return "OK";
    }
    if (command == "cancel-next") {
        m_faults.cancelNextTransfer = true;
        return "OK";
    }
    if (command == "corrupt-block") {
        // Data blocks count from 1, so 0 and negative numbers are refused.
        const int block = arg.toInt(&ok);
        if (!ok || block < 1)
            return "ERR corrupt-block takes a data block number from 1";
        m_faults.corruptBlock = block;
        return "OK";
    }
    // err KIND CODE [COUNT] plants CODE as the next COUNT errors for that command word, replacing
    // any earlier plant for it: "err seto 12 3" leaves the list 12, 12, 12 under seto; without a
    // fourth word the count is 1.
    if (command == "err") {
        static const QByteArrayList kinds { "geto", "seto", "getp", "setp", "ul", "dl", "del" };
        const int code = words.value(2).toInt(&ok);
        bool countOk = true;
        const int count = words.size() > 3 ? words.value(3).toInt(&countOk) : 1;
        if (!kinds.contains(arg) || !ok || code < 1 || code > 99 || !countOk || count < 1 || count > 1000)
            return "ERR err takes a command word, a number from 1 to 99 and a count";
        QList<int>& planted = m_faults.nextError[arg];
        planted.clear();
        for (int i = 0; i < count; ++i)
            planted.append(code);
        return "OK";
    }
    if (command == "refuse") {
        const QByteArray mode = words.value(2);
        // The fourth word defaults to seto, so "refuse X on" adds X to the refused set while
        // "refuse X on geto" adds it to the unreadable set; off removes it from the chosen set.
        const QByteArray kind = words.value(3, "seto");
        if (arg.isEmpty() || (mode != "on" && mode != "off") || (kind != "seto" && kind != "geto"))
            return "ERR refuse takes an object code, on or off, and seto or geto";
        QSet<QByteArray>& objects = kind == "seto" ? m_faults.refusedObjects : m_faults.unreadableObjects;
        if (mode == "on")
            objects.insert(arg);
        else
            objects.remove(arg);
        return "OK";
    }
    if (command == "stream-period") {
        const int ms = arg.toInt(&ok);
        if (!ok || ms < 10 || ms > 60000)
            return "ERR stream-period takes 10 to 60000 ms";
        m_console.streamPeriodMs = ms;
        return "OK";
    }
    if (command == "power-cycle") {
        // Without an argument the off time already in m_boot stays; with one it must be 0 to
        // 600000 ms and is stored before the abort is requested.
        if (!arg.isEmpty()) {
            const int ms = arg.toInt(&ok);
            if (!ok || ms < 0 || ms > 600000)
                return "ERR power-cycle takes the off time in ms";
            m_boot.offMs = ms;
        }
        m_line.requestAbort(LineAbort::PowerCycle);
        return "OK";
    }
    if (command == "boot-silent" && onOff(arg, flag)) {
        m_boot.silent = flag;
        return "OK";
    }
    if (command == "repairs-delay") {
        const int ms = arg.toInt(&ok);
        if (!ok || ms < 0 || ms > 600000)
            return "ERR repairs-delay takes 0 to 600000 ms";
        m_boot.repairsDelayMs = ms;
        return "OK";
    }
    if (command == "time-scale") {
        const int scale = arg.toInt(&ok);
        if (!ok || scale < 1 || scale > 1000)
            return "ERR time-scale takes a factor from 1 to 1000";
        m_boot.timeScale = scale;
        return "OK";
    }
    if (command == "clock-answer") {
        // The rest of the line as it stands, blanks included; "off" gives the clock back.
        const QByteArray text = line.trimmed().mid(command.size()).trimmed();
        if (text.isEmpty())
            return "ERR clock-answer takes a text or off";
        m_faults.clockAnswer = text == "off" ? QByteArray() : text;
        return "OK";
    }
    if (command == "add-message") {
        // add-message OWNER FILE [new|old] [CALLER]
        const int m = m_state.findMailboxByOwner(arg);
        if (m < 0)
            return "ERR no mailbox in use has that owner number";
        QFile file(QFile::decodeName(words.value(2)));
        if (!file.open(QIODevice::ReadOnly))
            return "ERR cannot read the audio file";
        QByteArray audio = file.readAll();
        // A file starting with RIFF is taken as WAV and converted to ADPCM; any other file is
        // stored byte for byte.
        if (audio.startsWith("RIFF")) {
            QByteArray adpcm;
            if (wavToAdpcmData(audio, adpcm) != AudioResult::Ok)
                return "ERR the WAV file cannot be converted";
            audio = adpcm;
        }
        // The limit of 500 counts every entry of the list, including messages marked deleted but
        // not yet closed up.
        if (m_state.messages.at(static_cast<size_t>(m)).size() >= 500)
            return "ERR the mailbox is full";
        // The caller is the fifth word, empty when absent.
        DeviceMessage& message = m_state.addMessage(m, audio, words.value(4), m_state.deviceTime());
        // Only the word old marks the message as heard; a missing or any other fourth word leaves
        // it new.
        message.isNew = words.value(3) != "old";
        // The state is saved at once, and the answer carries the new message's slot, the last
        // index of the list.
        m_state.save();
        return "OK " + QByteArray::number(m_state.messages.at(static_cast<size_t>(m)).size() - 1);
    }
    if (command == "phone-delete") {
        // phone-delete OWNER NAME|SLOT: the owner deletes a message by telephone. Unlike a
        // deletion on the console, the list closes up at once, also under a running session.
        const int m = m_state.findMailboxByOwner(arg);
        if (m < 0)
            return "ERR no mailbox in use has that owner number";
        const QByteArray which = words.value(2);
        QList<DeviceMessage>& list = m_state.messages.at(static_cast<size_t>(m));
        int slot = -1;
        // A name match among messages not marked deleted comes first; only without one is the word
        // read as a slot number, so a message named 3 wins over the message in slot 3.
        for (int i = 0; i < list.size() && slot < 0; ++i) {
            if (!list.at(i).deleted && list.at(i).name == which)
                slot = i;
        }
        const int number = which.toInt(&ok);
        if (slot < 0 && ok && number >= 0 && number < list.size() && !list.at(number).deleted)
            slot = number;
        if (slot < 0)
            return "ERR the mailbox holds no such message";
        // removeAt moves every later message down one slot, so the answered slot now holds the
        // next message, if any.
        list.removeAt(slot);
        m_state.save();
        return "OK " + QByteArray::number(slot);
    }
    if (command == "save") {
        m_state.save();
        return "OK";
    }
    if (command == "status") {
        // One line of key=value pairs: model number, console mode name, busy and silence as 1 or
        // 0, and the line's path.
        return "OK model=" + QByteArray::number(m_state.model()) + " mode=" + modeName(m_console.mode())
            + " busy=" + (m_console.busy ? "1" : "0") + " silent=" + (m_line.silent() ? "1" : "0")
            + " path=" + m_line.path();
    }
    if (command == "shutdown") {
        // OK is answered even when no onShutdown handler is set.
        if (onShutdown)
            onShutdown();
        return "OK";
    }
    // At most 40 bytes of the unknown word are echoed back.
    return "ERR unknown command: " + command.left(40);
}
