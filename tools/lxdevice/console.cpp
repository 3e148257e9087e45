/*
 * Emulates the device's text console on a Line. run() reads one byte at a time with a timeout that
 * depends on the current state, hands it to the handler for the current mode, and then lets
 * onIdle() apply the quiet-time rules: ERR1 for a half-typed command, the answer that ends a
 * skipped command, and the diagnostic stream's next record. At the command and mailbox levels,
 * bytes are split into words and gathered in m_tokens until neededTokens() says the command is
 * complete. execute() then dispatches to a do* handler, which reads or changes DeviceState and
 * answers "OK" or "ERRn" followed by the "#" prompt. File and message transfers go through Ymodem,
 * and Faults can plant errors and chosen answers.
 */
#include "console.h"

#include "device_state.h"
#include "faults.h"
#include "line.h"
#include "ymodem.h"

#include "model/lx_error.h"
#include "model/lx_record.h"
#include "model/lx_table.h"
#include "tables/settings_base.h"
#include "tables/lx_table_clock.h"
#include "tables/lx_table_deviceinfo.h"

#include <QDateTime>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kMaxToken = 2048; // longer words are refused (ERR3) and skipped
// Cap on the password line and the diagnostic menu line; a longer password is marked overlong and
// never matches.
constexpr int kMaxPassword = 64;
// Number of message slots a mailbox lists, as descriptors and as new-message flags.
constexpr int kMessageSlots = 500;
// Cap in bytes for "ul"; doUl lowers it further to the free space the state reports.
constexpr qint64 kMaxUpload = 16 * 1024 * 1024;

// Error numbers of the device's answers.
constexpr int kErrTimeout = 1;
// Unknown object or field, or one this mode may not reach.
constexpr int kErrObject = 2;
// A value refused, or an object or field that cannot be written.
constexpr int kErrValue = 3;
constexpr int kErrCommand = 4; // a word the console does not know
// "del" of a file or message that is not there; transferError maps Ymodem::NoFile to the same
// number.
constexpr int kErrFileNotFound = 16;

// Every command must start with one of these words; any other first word is answered ERR4.
const QByteArrayList& commandWords()
{
    static const QByteArrayList words { "geto", "seto", "getp", "setp", "ul", "dl", "del" };
    return words;
}

// Blanks and every control character separate words; a peer's cancel sequence (CAN and
// backspace bytes) left on the line is no command.
bool isSeparator(char c)
{
    // Examples: space, tab, CR, LF, CAN (0x18), BS (0x08) and DEL all separate words. The unsigned
    // cast keeps bytes of 0x80 and above inside words.
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

// After a transfer the device answers at once; what the peer sent after its last
// acknowledgement (its own cancel bytes after an abort) is dropped, not read as a command.
// With `quietMs` the answer waits for that much quiet on the line first.
constexpr int kAfterTransferMaxMs = 3000;

// With `quietMs` of 0 this only drops buffered input. Otherwise it reads and drops bytes until a
// gap of `quietMs`, or until 3 s have passed since the start. Example: with `quietMs` 200 and a
// byte every 50 ms, it stops at the 3 s deadline.
void settleAfterTransfer(Line& line, int quietMs)
{
    if (quietMs > 0) {
        const qint64 deadline = nowMs() + kAfterTransferMaxMs;
        while (line.readByte(quietMs) >= 0 && nowMs() < deadline) {
        }
    }
    line.discardInput();
}

// An empty text does not count as digits, and signs are refused, so "-1" and "" both fail.
bool allDigits(const QByteArray& text)
{
    if (text.isEmpty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// Maps a transfer result to the ERR number of the answer: a time-out is 11, no file is 16, and too
// many errors or a cancel are 14. Any other value also falls back to 14.
int transferError(Ymodem::Result r)
{
    switch (r) {
    case Ymodem::Ok:
        return 0;
    case Ymodem::TimedOut:
        return 11;
    case Ymodem::NoFile:
        return 16;
    case Ymodem::TooManyErrors:
    case Ymodem::Cancelled:
        return 14;
    }
    return 14;
}

// Applies `values` to the records of `table` that take values, in order; all or nothing.
bool applyValues(LX_TABLE* table, const QByteArrayList& values)
{
    // Each record's old value is saved before it is written, so that a refused value can roll back
    // the ones already set. Table records, LX_FILE and LX_MESSAGE records take no value and use
    // none. Surplus values are ignored, and missing ones leave the later records unchanged.
    // Example: with values "a", "b", "X" where "X" is refused, the first two records get their old
    // values back.
    std::vector<std::pair<LX_RECORD*, QByteArray>> old;
    int i = 0;
    bool ok = true;
    for (const auto& entry : table->Records) {
        LX_RECORD* record = entry.second.get();
        const char* kind = record->Type->ClassName();
        if (record->Type->IsTable() || std::strcmp(kind, "LX_FILE") == 0 || std::strcmp(kind, "LX_MESSAGE") == 0)
            continue;
        if (i >= values.size())
            break;
        old.emplace_back(record, record->GetValue());
        if (!record->SetValue(values.at(i++))) {
            ok = false;
            break;
        }
    }
    if (!ok) {
        for (auto& [record, value] : old) {
            try {
                // An LX_ERROR thrown while restoring one record is caught, so the remaining
                // records are still restored.
                record->Type->SetValue(value);
            } catch (const LX_ERROR&) {
            }
        }
    }
    return ok;
}

} // namespace

Console::Console(Line& line, DeviceState& state, Faults& faults)
    : m_line(line)
    , m_state(state)
    , m_faults(faults)
{
}

void Console::run()
{
    for (;;) {
        // While streaming, the read waits only until the next record is due, or 0 ms if it is
        // overdue. While skipping, it waits for the skip quiet period. Inside a command it waits
        // 200 ms so that the 5 s time-out is noticed soon after it expires. Otherwise it waits 1
        // s.
        int wait = 1000;
        if (m_streaming)
            wait = static_cast<int>(std::max<qint64>(0, m_nextRecordMs - nowMs()));
        else if (m_skipping)
            wait = kSkipQuietMs;
        else if (m_inToken || !m_tokens.isEmpty())
            wait = 200;
        // A negative result means no byte came within `wait`; onIdle() runs in either case.
        const int b = m_line.readByte(wait);
        if (b >= 0) {
            const char c = static_cast<char>(b);
            switch (m_mode) {
            case Mode::Password:
                passwordByte(c);
                break;
            case Mode::Command:
            // The mailbox console uses the same word parser; its differences live in the handlers,
            // which check m_mode.
            case Mode::Mailbox:
                commandByte(c);
                break;
            case Mode::Diagnostic:
                diagnosticByte(c);
                break;
            }
        }
        onIdle();
    }
}

void Console::onIdle()
{
    // Quiet is measured from the line's last input, so bytes read anywhere (during a transfer too)
    // count.
    const qint64 quiet = nowMs() - m_line.lastInputMs();
    // When a skip ends, the stored error (ERR2 for an unknown object, ERR3 for an overlong word)
    // is sent and the parser starts afresh.
    if (m_skipping && quiet >= kSkipQuietMs) {
        m_skipping = false;
        resetCommand();
        answerError(m_skipError);
    } else if ((m_inToken || !m_tokens.isEmpty()) && quiet >= kCommandTimeoutMs) {
        resetCommand();
        answerError(kErrTimeout);
    }
    // No record breaks into a menu choice being typed (and echoed).
    if (m_mode == Mode::Diagnostic && m_streaming && m_input.isEmpty() && nowMs() >= m_nextRecordMs)
        streamRecord();
}

void Console::endSession()
{
    // Only a session that deleted messages changed what is stored (every other change is
    // saved when it is made).
    if (m_dirtySession) {
        // The messages are closed up before saving, so that the saved state holds no deleted
        // entries.
        m_state.closeUpMessages();
        m_state.save();
    }
    m_dirtySession = false;
    m_mode = Mode::Password;
    // Reset to -1 because every mailbox helper indexes the state's lists by m_mailbox.
    m_mailbox = -1;
    m_input.clear();
    m_overlong = false;
    m_streaming = false;
    m_skipping = false;
    resetCommand();
}

// ---- password prompt ----

void Console::passwordByte(char c)
{
    // LF is ignored, so CR and CRLF both end the line.
    if (c == '\n')
        return;
    if (c != '\r') {
        if (m_input.size() < kMaxPassword)
            m_input += c;
        else
            m_overlong = true;
        return;
    }
    // Blanks at both ends of the typed password are trimmed before it is compared.
    QByteArray text = m_input.trimmed();
    if (m_overlong)
        text = "\x01"; // never a password
    m_input.clear();
    m_overlong = false;
    passwordLine(text);
}

void Console::passwordLine(const QByteArray& text)
{
    // An empty line and "quit" only print the prompt again; they are handled before the busy
    // check, so they never get BUSY.
    if (text.isEmpty() || text == "quit") {
        m_line.write("\r\nPassword: ");
        return;
    }
    if (busy) {
        m_line.write("\r\nBUSY\r\nPassword: ");
        return;
    }
    // A new log-in ends whatever session came before it.
    m_state.closeUpMessages();
    // The service word is compared before the settings password, so if the two were equal the
    // diagnostic menu would open.
    if (text == kServiceWord) {
        m_mode = Mode::Diagnostic;
        m_line.write("\r\n1 - start log\r\n3 - stop log\r\n6 - exit\r\nYour choice: ");
        return;
    }
    if (text == m_state.settingsPassword()) {
        m_mode = Mode::Command;
        m_line.write("\r\n#");
        return;
    }
    // The form "@owner:password". colon > 1 requires at least one owner byte; the owner is
    // everything up to the first colon and the password is the rest. Example: "@600:1234" looks up
    // owner "600" with password "1234".
    if (text.startsWith('@')) {
        const qsizetype colon = text.indexOf(':');
        if (colon > 1) {
            const int m = m_state.findMailbox(text.mid(1, colon - 1), text.mid(colon + 1));
            if (m >= 0) {
                m_mode = Mode::Mailbox;
                m_mailbox = m;
                m_line.write("\r\n#");
                return;
            }
        }
    }
    // Any other text, a malformed "@" form included, is refused here and the prompt is printed
    // again.
    m_line.write("\r\nERROR\r\nPassword: ");
}

// ---- command level ----

void Console::resetCommand()
{
    // Clears only the parse state of the current command; m_skipping and m_skipError are left for
    // the caller to handle.
    m_token.clear();
    m_inToken = false;
    m_inQuote = false;
    m_tokens.clear();
    m_needed = 0;
}

void Console::commandByte(char c)
{
    // A line end is never part of a value: it also ends a quoted text left open.
    if (c == '\r' || c == '\n')
        m_inQuote = false;
    // An apostrophe toggles quoting and stays in the word, so `seto 5 'a b' 3` yields the words
    // seto, 5, 'a b' and 3. Separators outside any word are ignored.
    if (m_inQuote || !isSeparator(c)) {
        if (c == '\'')
            m_inQuote = !m_inQuote;
        m_inToken = true;
        // While a skip is running, bytes past the cap are simply dropped. When the cap is first
        // hit, the words gathered so far are dropped and m_inToken stays set, so the rest of the
        // long word is still swallowed up to its separator.
        if (m_token.size() < kMaxToken) {
            m_token += c;
        } else if (!m_skipping) {
            // A word this long is no value of any field: refuse the command and let the rest of
            // it pass.
            resetCommand();
            m_skipping = true;
            m_skipError = kErrValue;
            m_inToken = true;
        }
        return;
    }
    if (!m_inToken)
        return;
    // The word is copied and the parse state cleared before tokenDone(), which may reset the
    // command or run it.
    const QByteArray token = m_token;
    m_token.clear();
    m_inToken = false;
    tokenDone(token);
}

// Returns the total word count of the command, the command word and the code included. setp needs
// 3 and every other command needs 2. seto needs 2 plus the object's value count, and -1 for an
// unknown object. Example: seto of an object with 4 value records needs 6 words. In a mailbox,
// seto accepts only code "0".
int Console::neededTokens(const QByteArray& command, const QByteArray& code) const
{
    if (command == "setp")
        return 3;
    if (command != "seto")
        return 2;
    if (m_mode == Mode::Mailbox) {
        if (code != "0")
            return -1;
        // The mail-access form: the mailbox's settings, the message count, the length in
        // minutes and the 500 new-message flags.
        return 2 + DeviceState::valueCount(m_state.mailbox(m_mailbox)) + 2 + kMessageSlots;
    }
    LX_TABLE* table = m_state.object(code);
    if (!table)
        return -1;
    return 2 + DeviceState::valueCount(table);
}

void Console::tokenDone(const QByteArray& token)
{
    // Checked before the skip test, so "quit" ends the session even while a refused command is
    // being skipped.
    if (token == "quit") {
        // Never a value: it ends a half-typed command too.
        m_skipping = false;
        resetCommand();
        endSession();
        m_line.write("\r\nOK\r\n\r\nPassword: ");
        return;
    }
    if (m_skipping)
        return;
    // An unknown first word is answered at once and not kept, so every following word is checked
    // as a command again. Example: "foo bar" gets two ERR4 answers.
    if (m_tokens.isEmpty() && !commandWords().contains(token)) {
        // When LXDEVICE_TRACE is set, the refused word is written to stderr in hex.
        if (qEnvironmentVariableIsSet("LXDEVICE_TRACE"))
            std::fprintf(stderr, "lxdevice console: unknown word %s\n", token.toHex().constData());
        answerError(kErrCommand);
        return;
    }
    m_tokens += token;
    // The code is the second word, so only now can the length of the command be known.
    if (m_tokens.size() == 2) {
        m_needed = neededTokens(m_tokens.at(0), token);
        if (m_needed < 0) {
            // The values that follow are not this object's: wait for the line to go quiet.
            resetCommand();
            m_skipping = true;
            m_skipError = kErrObject;
            return;
        }
    }
    // Example: "geto 3" runs as soon as "3" arrives. A seto whose object has no values needs 2
    // words and runs just as soon.
    if (m_tokens.size() >= 2 && m_tokens.size() == m_needed) {
        // The words are copied and the parser reset before execute(), so the parser is clean once
        // a transfer inside execute() has read the line directly.
        const QByteArrayList tokens = m_tokens;
        resetCommand();
        execute(tokens);
    }
}

void Console::answerOk(const QByteArray& value)
{
    // Example: value "12" gives "\r\n12 OK\r\n#", and an empty value gives "\r\nOK\r\n#".
    m_line.write("\r\n" + (value.isEmpty() ? QByteArray() : value + ' ') + "OK\r\n#");
}

void Console::answerError(int code)
{
    m_line.write("\r\nERR" + QByteArray::number(code) + "\r\n#");
}

void Console::execute(const QByteArrayList& tokens)
{
    const QByteArray& command = tokens.at(0);
    const QByteArray& code = tokens.at(1);
    // For ul and dl a planted error is applied only after the transfer, so the transfer itself
    // still runs. Any other command gets the planted error before its handler is called.
    const int planted = m_faults.takeError(command);
    if (command == "ul")
        return doUl(code, planted);
    if (command == "dl")
        return doDl(code, planted);
    if (planted)
        return answerError(planted);
    if (command == "geto")
        doGeto(code);
    else if (command == "seto")
        doSeto(code, tokens.mid(2));
    else if (command == "getp")
        doGetp(code);
    else if (command == "setp")
        doSetp(code, tokens.at(2));
    else if (command == "del")
        doDel(code);
}

QByteArray Console::mailboxCode() const
{
    // Valid only in mailbox mode, where m_mailbox indexes a mailbox.
    return m_state.mailbox(m_mailbox)->GetValue();
}

LX_TABLE* Console::objectFor(const QByteArray& code) const
{
    // In a mailbox console only code "0" names an object, the mailbox itself.
    if (m_mode == Mode::Mailbox)
        return code == "0" ? m_state.mailbox(m_mailbox) : nullptr;
    return m_state.object(code);
}

QByteArray Console::mailboxText() const
{
    LX_TABLE* box = m_state.mailbox(m_mailbox);
    const QList<DeviceMessage>& list = m_state.messages.at(static_cast<size_t>(m_mailbox));
    // The mailbox settings come first, then the number of list entries (including ones marked
    // deleted) and the length in minutes, rounded up at 240000 bytes per minute. Then come 500
    // descriptors and 500 new flags. Example: 240001 bytes gives 2.
    QByteArray text = m_state.objectText(box);
    const qint64 bytes = m_state.messageBytes(m_mailbox);
    text += ' ' + QByteArray::number(list.size());
    text += ' ' + QByteArray::number((bytes + 239999) / 240000);
    for (int i = 0; i < kMessageSlots; ++i)
        text += ' ' + descriptorText(i);
    for (int i = 0; i < kMessageSlots; ++i) {
        // A slot past the list, a deleted message, or a message that is not new all give 0.
        const bool isNew = i < list.size() && !list.at(i).deleted && list.at(i).isNew;
        text += isNew ? " 1" : " 0";
    }
    return text;
}

// Example: slot 3 gives "{3:name:size:stamp}", with ":caller" added before the closing brace only
// when a caller is stored.
QByteArray Console::descriptorText(int slot) const
{
    const QList<DeviceMessage>& list = m_state.messages.at(static_cast<size_t>(m_mailbox));
    if (slot >= list.size() || list.at(slot).deleted)
        return "{}";
    const DeviceMessage& m = list.at(slot);
    QByteArray text = '{' + QByteArray::number(slot) + ':' + m.name + ':' + QByteArray::number(m.audio.size());
    text += ':' + m.stamp;
    if (!m.caller.isEmpty())
        text += ':' + m.caller;
    return text + '}';
}

bool Console::messageSlot(const QByteArray& code, int& slot) const
{
    // The code must be 4 digits starting with 5 or 6, and only in mailbox mode; the last three
    // digits are the slot. Example: "5012" is slot 12.
    if (m_mode != Mode::Mailbox || code.size() != 4 || !allDigits(code) || (code[0] != '5' && code[0] != '6'))
        return false;
    slot = code.mid(1).toInt();
    const QList<DeviceMessage>& list = m_state.messages.at(static_cast<size_t>(m_mailbox));
    // The slot must exist and must not be marked deleted. The digit check means it cannot be
    // negative.
    return slot < list.size() && !list.at(slot).deleted;
}

bool Console::fileAddress(const QByteArray& code, QByteArray& address) const
{
    if (m_mode == Mode::Mailbox) {
        // A mailbox has a single file field, code "10"; its address is the mailbox's code followed
        // by "10".
        if (code != "10")
            return false;
        address = mailboxCode() + code;
        return true;
    }
    return m_state.findFileField(code, address);
}

void Console::doGeto(const QByteArray& code)
{
    LX_TABLE* table = objectFor(code);
    // The unreadable-object list applies only at the command level, not to a mailbox.
    if (!table || (m_mode != Mode::Mailbox && m_faults.unreadableObjects.contains(code)))
        return answerError(kErrObject);
    if (m_mode == Mode::Mailbox)
        return answerOk(mailboxText());
    // A clock answer set in m_faults replaces the clock's real text.
    if (table == SettingsBase::current().clock.get() && !m_faults.clockAnswer.isEmpty())
        return answerOk(m_faults.clockAnswer);
    answerOk(m_state.objectText(table));
}

void Console::doSeto(const QByteArray& code, const QByteArrayList& values)
{
    LX_TABLE* table = objectFor(code);
    if (!table)
        return answerError(kErrObject);
    SettingsBase& base = SettingsBase::current();
    if (table == base.deviceInfo.get())
        return answerError(kErrValue); // the device's own facts cannot be written
    if (m_mode != Mode::Mailbox && m_faults.refusedObjects.contains(code))
        return answerError(kErrValue);
    // The values are applied first, then read back. Date is DDMMYY and Time is HHMM. Example:
    // "150324", "1305" and seconds "07" give 2024-03-15 13:05:07. An impossible date, such as
    // 31.02, is answered ERR3.
    if (table == base.clock.get()) {
        if (!applyValues(table, values))
            return answerError(kErrValue);
        const QByteArray date = table->FindRecord("Date")->GetValue();
        const QByteArray time = table->FindRecord("Time")->GetValue();
        const int seconds = table->FindRecord("Seconds")->GetValue().toInt();
        const QDateTime when(QDate(2000 + date.mid(4, 2).toInt(), date.mid(2, 2).toInt(), date.left(2).toInt()),
            QTime(time.left(2).toInt(), time.mid(2, 2).toInt(), seconds));
        if (!when.isValid())
            return answerError(kErrValue);
        m_state.setDeviceTime(when);
        m_state.save();
        return answerOk({});
    }
    if (m_mode == Mode::Mailbox) {
        // The run-time part (message count, length, flags) is the device's own; it is checked
        // and otherwise passed over.
        const int settings = DeviceState::valueCount(table);
        // The values after the settings are the message count, the length, and then the flags.
        // Each must be 1 to 3 digits, and each flag must be "0" or "1". All are checked before any
        // setting is applied, so a bad one changes nothing.
        for (qsizetype i = settings; i < values.size(); ++i) {
            const QByteArray& v = values.at(i);
            const bool flag = i >= settings + 2;
            if (!allDigits(v) || v.size() > 3 || (flag && v != "0" && v != "1"))
                return answerError(kErrValue);
        }
        // Only the settings part is applied; the run-time part passed its check above and is then
        // dropped.
        if (!applyValues(table, values.mid(0, settings)))
            return answerError(kErrValue);
    } else if (!applyValues(table, values)) {
        return answerError(kErrValue);
    }
    m_state.save();
    answerOk({});
}

void Console::doGetp(const QByteArray& code)
{
    QByteArray address;
    // File fields are tried first and answered with the stored file's text.
    if (fileAddress(code, address))
        return answerOk(m_state.fileText(address));
    int slot = 0;
    // "5nnn" answers the slot's descriptor and "6nnn" its new flag; a missing or deleted slot is
    // ERR2.
    if (m_mode == Mode::Mailbox && (code.startsWith('5') || code.startsWith('6')) && code.size() == 4) {
        if (!messageSlot(code, slot))
            return answerError(kErrObject);
        if (code[0] == '5')
            return answerOk(descriptorText(slot));
        const DeviceMessage& m = m_state.messages.at(static_cast<size_t>(m_mailbox)).at(slot);
        return answerOk(m.isNew ? "1" : "0");
    }
    if (m_mode == Mode::Mailbox) {
        // "40" is the message count and "41" the length in minutes, rounded the same way as in
        // mailboxText().
        if (code == "40")
            return answerOk(QByteArray::number(m_state.messages.at(static_cast<size_t>(m_mailbox)).size()));
        if (code == "41")
            return answerOk(QByteArray::number((m_state.messageBytes(m_mailbox) + 239999) / 240000));
        for (const auto& entry : m_state.mailbox(m_mailbox)->Records) {
            if (entry.second->Code == code)
                return answerOk(entry.second->GetValue());
        }
        return answerError(kErrObject);
    }
    LX_TABLE* table = nullptr;
    LX_RECORD* record = nullptr;
    if (!m_state.findField(code, table, record) || DeviceState::isFileRecord(*record))
        return answerError(kErrObject);
    if (table == SettingsBase::current().clock.get()) {
        // A clock field is taken from the object text at the record's index, so that it matches
        // what geto shows. value() gives an empty answer for an index past the end.
        const QByteArrayList parts = m_state.objectText(table).split(' ');
        const int index = table->IndexOfKey(record->Key);
        return answerOk(parts.value(index));
    }
    if (table == SettingsBase::current().deviceInfo.get())
        m_state.refreshDeviceInfo();
    answerOk(record->GetValue());
}

void Console::doSetp(const QByteArray& code, const QByteArray& value)
{
    int slot = 0;
    if (m_mode == Mode::Mailbox && code.size() == 4 && (code.startsWith('5') || code.startsWith('6'))) {
        // Only the "6nnn" flags are writable; a "5nnn" descriptor is ERR2.
        if (code[0] != '6' || !messageSlot(code, slot))
            return answerError(kErrObject);
        if (value != "0" && value != "1")
            return answerError(kErrValue);
        // The flag is stored and saved at once, unlike a deletion, which waits for the session's
        // end to close up.
        m_state.messages.at(static_cast<size_t>(m_mailbox))[slot].isNew = value == "1";
        m_state.save();
        return answerOk({});
    }
    QByteArray address;
    if (fileAddress(code, address))
        return answerError(kErrObject); // files travel by ul
    LX_TABLE* table = nullptr;
    LX_RECORD* record = nullptr;
    if (m_mode == Mode::Mailbox) {
        table = m_state.mailbox(m_mailbox);
        for (const auto& entry : table->Records) {
            if (entry.second->Code == code) {
                record = entry.second.get();
                break;
            }
        }
        if (!record)
            return answerError(kErrObject);
    } else if (!m_state.findField(code, table, record) || DeviceState::isFileRecord(*record)) {
        return answerError(kErrObject);
    }
    SettingsBase& base = SettingsBase::current();
    // The device info and clock fields can be read with getp but not written with it; the clock is
    // set through seto.
    if (table == base.deviceInfo.get() || table == base.clock.get())
        return answerError(kErrValue);
    if (!record->SetValue(value))
        return answerError(kErrValue);
    m_state.save();
    answerOk({});
}

void Console::doUl(const QByteArray& code, int planted)
{
    QByteArray address;
    // The address is checked before the transfer, so a bad code is answered ERR2 without starting
    // YModem.
    if (!fileAddress(code, address))
        return answerError(kErrObject);
    QByteArray name;
    QByteArray data;
    // The size limit is the smaller of 16 MiB and the free space the state reports.
    const Ymodem::Result r = Ymodem::receive(m_line, m_faults, name, data, std::min(kMaxUpload, m_state.freeBytes()));
    // Runs whatever the transfer's result, so that stray bytes are never read as a command.
    settleAfterTransfer(m_line, quietAfterTransferMs);
    if (r != Ymodem::Ok)
        return answerError(transferError(r));
    // A planted error throws away data that was received correctly.
    if (planted)
        return answerError(planted);
    // insert() replaces any file already stored at this address.
    m_state.files.insert(address, StoredFile { SafeFileName(name), data });
    m_state.save();
    answerOk({});
}

void Console::doDl(const QByteArray& code, int planted)
{
    QByteArray name;
    QByteArray data;
    int slot = 0;
    QByteArray address;
    if (m_mode == Mode::Mailbox && code.size() == 4 && code.startsWith('5')) {
        if (!messageSlot(code, slot)) {
            // A missing slot or file is answered "-" and no transfer starts.
            m_line.write("\r\n-\r\n#");
            return;
        }
        const DeviceMessage& m = m_state.messages.at(static_cast<size_t>(m_mailbox)).at(slot);
        // A message is sent under its name with ".lxm" added.
        name = m.name + ".lxm";
        data = m.audio;
    } else if (fileAddress(code, address)) {
        const auto it = m_state.files.constFind(address);
        if (it == m_state.files.constEnd()) {
            m_line.write("\r\n-\r\n#");
            return;
        }
        name = it->name;
        data = it->data;
    } else {
        return answerError(kErrObject);
    }
    // "START" announces the transfer before Ymodem::send() begins.
    m_line.write("\r\nSTART");
    const Ymodem::Result r = Ymodem::send(m_line, m_faults, name, data);
    settleAfterTransfer(m_line, quietAfterTransferMs);
    if (r != Ymodem::Ok)
        return answerError(transferError(r));
    if (planted)
        return answerError(planted);
    answerOk({});
}

void Console::doDel(const QByteArray& code)
{
    int slot = 0;
    if (m_mode == Mode::Mailbox && code.size() == 4 && code.startsWith('5')) {
        if (!messageSlot(code, slot))
            return answerError(kErrFileNotFound);
        // The message is only marked deleted, so slot numbers stay the same until endSession()
        // closes up the list.
        m_state.messages.at(static_cast<size_t>(m_mailbox))[slot].deleted = true;
        m_dirtySession = true;
        m_state.save();
        return answerOk({});
    }
    QByteArray address;
    if (!fileAddress(code, address))
        return answerError(kErrObject);
    // remove() returns how many entries were removed; 0 means there was no file, which is ERR16.
    if (m_state.files.remove(address) == 0)
        return answerError(kErrFileNotFound);
    m_state.save();
    answerOk({});
}

// ---- diagnostic menu ----

void Console::diagnosticByte(char c)
{
    if (c == '\n')
        return;
    // The menu echoes what is typed.
    m_line.write(QByteArray(1, c));
    // Bytes past 64 are still echoed but not kept.
    if (c != '\r') {
        if (m_input.size() < kMaxPassword)
            m_input += c;
        return;
    }
    // The CR was echoed above; adding LF completes the line end.
    m_line.write("\n");
    const QByteArray choice = m_input.trimmed();
    m_input.clear();
    diagnosticChoice(choice);
}

void Console::diagnosticChoice(const QByteArray& choice)
{
    // "6" stops the stream and goes back to the password prompt. An unknown choice only prints the
    // prompt again.
    if (choice == "6") {
        m_streaming = false;
        m_mode = Mode::Password;
        m_line.write("\r\nPassword: ");
        return;
    }
    if (choice == "1") {
        m_streaming = true;
        // The first record comes 100 ms after "1".
        m_nextRecordMs = nowMs() + 100;
    } else if (choice == "3") {
        m_streaming = false;
    }
    m_line.write("\r\nYour choice: ");
}

void Console::streamRecord()
{
    static const char* const kIncoming[] = { "RING", "DTMF 1", "DTMF 5", "DTMF #", "ONHOOK", "BUSY TONE" };
    static const char* const kOutgoing[] = { "OFFHOOK", "PLAY MENU 500", "PLAY MSG 2001", "XFER 215", "REC MSG 600" };
    static const char* const kInfo[] = { "LINE OK", "NO DIALTONE", "MAILBOX 600 FULL", "MEMORY LOW" };
    // The upper bound of each randomInt() call is the last index of its array. The port count is
    // raised to at least 1, so the line range stays valid.
    const int kind = m_faults.randomInt(0, 2);
    const int lines = std::max(1, m_state.portCount());
    QByteArray line = QByteArray::number(m_faults.randomInt(0, lines - 1));
    QByteArray text;
    char letter = 'C';
    if (kind == 0) {
        text = kIncoming[m_faults.randomInt(0, 5)];
    } else if (kind == 1) {
        letter = 'E';
        text = kOutgoing[m_faults.randomInt(0, 4)];
    } else {
        letter = 'I';
        text = kInfo[m_faults.randomInt(0, 3)];
        if (m_faults.randomInt(0, 1) == 0)
            line = "*"; // a system record
    }
    const QByteArray stamp = m_state.deviceTime().toString(QStringLiteral("dd.MM.yy HH:mm:ss")).toLatin1();
    // Example: "{E:2 15.03.24 13:05:07 XFER 215}". Records of kind 'I' may carry "*" in place of a
    // line number.
    QByteArray record = '{' + QByteArray(1, letter) + ':' + line + ' ' + stamp + ' ' + text + '}';
    // The stream carries other output of the device between its records.
    static const char* const kNoise[] = { "\r\n", "\r\n> ", " ok\r\n", "\r\n~~", "" };
    record += kNoise[m_faults.randomInt(0, 4)];
    m_line.write(record);
    // Example: with streamPeriodMs 400, the next record is due 400 to 600 ms from now.
    m_nextRecordMs = nowMs() + streamPeriodMs + m_faults.randomInt(0, streamPeriodMs / 2);
}
