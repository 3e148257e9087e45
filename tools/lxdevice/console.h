#pragma once

#include <QByteArray>
#include <QByteArrayList>

class DeviceState;
class Faults;
class Line;
class LX_TABLE;

// The device's text console: the password prompt, the command level (prompt "#") opened by
// the settings password, the console of one mailbox opened by "@" + owner + ":" + password,
// and the diagnostic menu opened by the service word.
class Console {
public:
    enum class Mode { Password, Command, Mailbox, Diagnostic };

    Console(Line& line, DeviceState& state, Faults& faults);

    // Serves the console until the line raises LineAbort.
    void run();
    // Ends the session: deleted messages close up, the state is saved, the console is back at
    // the password prompt (printing nothing) and half-typed input is forgotten.
    void endSession();

    // While busy every log-in is answered "BUSY".
    bool busy = false;
    // Milliseconds between two records of the diagnostic stream (a random part is added).
    int streamPeriodMs = 400;
    // After a transfer: 0 answers at once (as the device does); otherwise the answer waits
    // until the line has been quiet this long (at most 3 s), for a transfer program that shares
    // the line with the console client and reads on after its transfer.
    int quietAfterTransferMs = 0;

    Mode mode() const { return m_mode; }
    int mailboxIndex() const { return m_mailbox; }

    // The service word that opens the diagnostic menu.
    static constexpr const char* kServiceWord = "zorb";
    // A command left half-typed this long is answered ERR1 (time-out inside the device).
    static constexpr int kCommandTimeoutMs = 5000;
    // After " seto " of an unknown object the device waits for this much quiet, then ERR2.
    static constexpr int kSkipQuietMs = 300;

private:
    void passwordByte(char c);
    void passwordLine(const QByteArray& text);
    void commandByte(char c);
    void tokenDone(const QByteArray& token);
    void resetCommand();
    void execute(const QByteArrayList& tokens);
    void diagnosticByte(char c);
    void diagnosticChoice(const QByteArray& choice);
    void streamRecord();
    void onIdle();

    void answerOk(const QByteArray& value);
    void answerError(int code);

    int neededTokens(const QByteArray& command, const QByteArray& code) const;
    LX_TABLE* objectFor(const QByteArray& code) const;
    QByteArray mailboxText() const;
    // The descriptor of slot `slot` of the mailbox in braces, as the mailbox object lists it
    // ("{}" for an unused slot).
    QByteArray descriptorText(int slot) const;
    QByteArray mailboxCode() const;
    bool messageSlot(const QByteArray& code, int& slot) const;
    bool fileAddress(const QByteArray& code, QByteArray& address) const;

    void doGeto(const QByteArray& code);
    void doSeto(const QByteArray& code, const QByteArrayList& values);
    void doGetp(const QByteArray& code);
    void doSetp(const QByteArray& code, const QByteArray& value);
    void doUl(const QByteArray& code, int planted);
    void doDl(const QByteArray& code, int planted);
    void doDel(const QByteArray& code);

    Line& m_line;
    DeviceState& m_state;
    Faults& m_faults;
    Mode m_mode = Mode::Password;
    int m_mailbox = -1;
    bool m_dirtySession = false;

    QByteArray m_input; // the password or menu line being typed
    bool m_overlong = false;

    QByteArray m_token;
    bool m_inToken = false;
    bool m_inQuote = false;
    bool m_skipping = false; // passing over the rest of a refused command until the line is quiet
    int m_skipError = 0; // and then answering this
    QByteArrayList m_tokens;
    int m_needed = 0;

    bool m_streaming = false;
    qint64 m_nextRecordMs = 0;
};
