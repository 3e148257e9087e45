#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "link/byte_channel.h"
#include "link/link_result.h"
#include "link/link_ui.h"
#include "link/port_transport.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class LX_TABLE;
class QEventLoop;
class TransferObserver;
class SerialPortEnumeration;

// The one link to the device: the serial port, what has been received, the flags of the
// waits, and the console dialogue, file transfers and table-level steps built on them.
//
// Waits. Every wait runs on the GUI thread and keeps the order of its checks: the stop flag,
// then the time limit (measured from StartTimer on a monotonic clock; it has passed when the
// elapsed time is strictly greater than the limit), then the receive flag. Between the checks
// the wait blocks in a local event loop until bytes arrive, the time limit runs out, stop()
// is called or the line is lost; other events (the window's buttons) are handled meanwhile.
// It never spins.
//
// A wait may not start while another wait is blocked (from a handler that runs inside it):
// such a wait is refused at once with 101 (stopped) and touches neither the line nor the
// flags, so callers treat it as an operation the user ended.
//
// The port is a serial device file or a network port ("tcp://HOST:PORT", "rfc2217://HOST:PORT");
// a PortTransport carries the bytes, and nothing above it knows which.
//
// A lost line (the serial layer reports a read or resource error, as when the far end of a
// pseudo-terminal closes or a USB adapter is pulled; a network connection ends) closes the
// port; the current wait and every later one end as "no answer" (100) until the port is
// opened again.
class DeviceLink : public QObject, public ByteChannel {
    Q_OBJECT
public:
    explicit DeviceLink(QObject* parent = nullptr);
    ~DeviceLink() override;

    // ---- configuration
    // The windows' side; null restores the silent default. Not owned.
    void setUi(LinkUi* ui);
    LinkUi& ui() const { return *m_ui; }
    // The ports searched for a USB model's adapter; null restores the system's. Not owned.
    void setPortEnumeration(const SerialPortEnumeration* ports);
    // The stored "ComPort" number and "PortDevice" path (see ChooseSerialPort).
    void setPortSettings(qint32 comPort, const QString& portDevice);
    // The program's temporary folder, through which message files pass.
    void setTempFolder(const QString& folder);
    QString tempFolder() const { return m_tempFolder; }
    // Automatic mode: the mailbox operations and CheckConnection show nothing.
    bool quiet() const { return m_quiet; }
    void setQuiet(bool on) { m_quiet = on; }
    // Strict waits: the log-in collects what the console prints after the quit string for its
    // whole time limit, for a device whose answers the early end cannot judge (stored setting
    // "ConsoleStrictWaits", lirexctl --strict-waits).
    bool strictWaits() const { return m_strictWaits; }
    void setStrictWaits(bool on) { m_strictWaits = on; }

    // ---- transport
    // Who opens the port decides the messages of a failure.
    enum class Opener {
        Connect, // "Устройство не обнаружено" / "Не удалось открыть COM порт."
        Firmware, // as Connect, but "Не удалось открыть USB порт." for a USB model
        Mailbox, // CheckConnection and MailboxLogin: "Устройство не обнаружено" /
                 // "Не удалось подключиться к устройству", both suppressed when quiet
    };
    enum class OpenResult { Opened, NotFound, NotOpened };

    // The device file of the adapter of the current (USB) model, empty when absent.
    QString FindUsbComPort() const;
    // The port to open: LIREX_PORT or "PortDevice" when set (a device file or a network
    // port), otherwise the adapter of a USB model or the device of the COM number. Empty when
    // none.
    QString PortPath() const;
    // Closes the port, finds the device file and opens it at 38400 baud, 8 data bits, no
    // parity, 2 stop bits, no flow control, DTR and RTS off. Failures are shown as the opener
    // wants them.
    OpenResult OpenPort(Opener opener);
    // Opens the named device file or network port with the same settings, showing nothing.
    bool OpenPortAt(const QString& device);
    // Why the last opening failed although the device file exists, with its path and what to
    // do (port_access.h), or which network port could not be reached and why; empty after a
    // success or another failure. OpenPort shows it on a line below the opener's message.
    const QByteArray& portProblem() const { return m_portProblem; }
    void ClosePort();
    bool isOpen() const { return m_transport && m_transport->isOpen(); }
    // Discards what the port holds and what the link has buffered but not consumed.
    void PurgeRead() override;
    void WriteText(const QByteArray& bytes) override;
    void WriteByte(quint8 byte);
    void SetTimeout(int ms) { m_timeoutMs = ms; }
    int timeout() const { return m_timeoutMs; }
    void StartTimer();
    void StopTimer() { m_timerRunning = false; }
    LinkResult ReadByte(int limitMs, quint8& byte) override;
    // The Stop and Cancel buttons: the current wait ends with 101 at its next check.
    void stop();
    // What has been received and not consumed.
    const QByteArray& rxBuffer() const { return m_rxBuffer; }
    // Bytes that crossed the line since the link was made, for the line statistics of the
    // benchmarks (what PurgeRead discards counts as received).
    quint64 bytesSent() const { return m_bytesSent; }
    quint64 bytesReceived() const { return m_bytesReceived; }
    // Ends the current blocking pass of a wait so that it looks at its conditions again (a
    // button that changed what a WaitFor asks about).
    void wake();

    // ---- waits without a command (device_waits.cpp)
    // Waits until `done` answers true, stop() is called or `limitMs` passes (0: no limit).
    // `done` is asked after everything that wakes the wait; who changes what it looks at calls
    // wake(). Received bytes stay where they are. 0 done, 101 stopped, 100 past the limit or
    // the open line lost. A closed port has no line to lose. A stop is taken by the wait it
    // ends (the next step starts afresh), here and in ReceiveSome.
    LinkResult WaitFor(const std::function<bool()>& done, int limitMs);
    // Waits until bytes arrive and hands over everything received (the link keeps nothing):
    // 0 with `chunk`, 101 stopped, 100 past `limitMs` (0: no limit) or the line lost.
    LinkResult ReceiveSome(QByteArray& chunk, int limitMs = 0);

    // ---- console
    // Waits until `text` appears in what arrives (0 = no time limit).
    LinkResult WaitForText(const QByteArray& text, int limitMs);
    // Finds the complete answer of a command in `text`: the value text before the status word
    // "OK" or "ERR" + number that stands nearest before the first "#". Blanks and control
    // characters around the value text, the status word and the number are ignored.
    static bool ParseAnswer(const QByteArray& text, QByteArray& value, LinkResult& status);
    // Sends `command` as it stands and waits for its answer (limit set by SetTimeout).
    LinkResult CommandWait(const QByteArray& command, QByteArray* value = nullptr);
    // The framed commands.
    LinkResult ReadObject(const QByteArray& code, QByteArray& value);
    LinkResult WriteObject(const QByteArray& code, const QByteArray& value);
    LinkResult ReadParam(const QByteArray& code, QByteArray& value);
    LinkResult WriteParam(const QByteArray& code, const QByteArray& value);
    LinkResult DeleteDeviceFile(const QByteArray& code);
    static QByteArray frame(const char* word, const QByteArray& code);

    // The service word that opens the diagnostic menu instead of the command level.
    static constexpr char kServiceWord[] = "zorb";
    LinkResult Login(const QByteArray& password);
    LinkResult Quit();
    void QuitQuietly();
    void CloseLink();
    LinkResult CheckConnection();

    // ---- files
    LinkResult SendFile(const QString& path);
    // Receives one file into `folder`; `name` is the (safe) name it got there, which is
    // numbered ("name (2).ext") when a file of that name was there already. `safeName` gets
    // the safe name before the numbering.
    LinkResult ReceiveFile(const QString& folder, QString& name, QString* safeName = nullptr);
    LinkResult DownloadMessageFile(const QByteArray& code, const QString& folder, QString& wavName);
    // Where the data of the files received also go as they arrive (null: nowhere): it learns
    // of a transfer's start, its checked data and its end (complete when the whole file has
    // arrived). Not owned.
    void setTransferObserver(TransferObserver* observer) { m_observer = observer; }
    LinkResult UploadMessageFile(const QByteArray& code, const QString& wavPath);
    // The name under which a WAV file is sent to the device (without ".lxm").
    static QByteArray UploadName(const QString& wavPath);

    // ---- table-level steps (three tries, then the error dialogue)
    StepResult ReadTable(LX_TABLE& table, QByteArray& value);
    StepResult ReadTableParam(LX_TABLE& table, const QByteArray& field, QByteArray& value);
    StepResult WriteTable(LX_TABLE& table, const QByteArray& value);
    StepResult DownloadTableFile(LX_TABLE& table, const QByteArray& field, const QString& folder, QString& fileName);
    StepResult UploadTableFile(LX_TABLE& table, const QByteArray& field, const QString& path);
    StepResult DeleteTableFile(LX_TABLE& table, const QByteArray& field);

    // The mail-download mode of the operations window: file progress goes to its memo.
    void setMailDownloadMode(bool on);
    // Progress of a running transfer, routed to the memo or to status panel 1.
    void showFileProgress(const QByteArray& name, int percent);

private:
    // One pass of a wait: blocks until something may have changed, then updates timedOut.
    // False when called from inside another wait's pass: the caller answers 101.
    bool Pump();
    // The time limit has passed, or the line is lost.
    bool expired() const { return m_timedOut || m_lineLost; }
    void takeReceived();
    // Sends `text` and starts a wait over an empty receive buffer.
    void sendAndStartWait(const QByteArray& text)
    {
        WriteText(text);
        m_rxBuffer.clear();
        m_stopFlag = false;
        m_rxFlag = false;
        StartTimer();
    }
    // The loop of a wait: 101 when stopped, 100 past the limit or on a lost line; after new
    // bytes have joined the receive buffer, `outcome` answers the result or nothing to go on.
    template <class Outcome> LinkResult waitUntil(Outcome outcome)
    {
        for (;;) {
            if (!Pump())
                return Link::kStopped;
            if (m_stopFlag)
                return Link::kStopped;
            if (expired())
                return Link::kNoAnswer;
            if (m_rxFlag) {
                m_rxFlag = false;
                takeReceived();
                if (const std::optional<LinkResult> r = outcome())
                    return *r;
            }
        }
    }
    bool elapsedPastLimit() const;
    void onReadyRead();
    void onLineLost();
    // A wait for a complete answer over what is buffered and what arrives.
    LinkResult AnswerWait(QByteArray* value);
    enum class StepKind { Read, Write, FileRead, FileWrite };
    StepResult finishStep(LX_TABLE& table, LinkResult r, StepKind kind);

    std::unique_ptr<PortTransport> m_transport; // of the open port, or of the last one
    LinkUi* m_ui;
    SilentLinkUi m_silentUi;
    const SerialPortEnumeration* m_ports;
    qint32 m_comPort = 1;
    QString m_portDevice;
    QByteArray m_portProblem;
    QString m_tempFolder;
    bool m_quiet = false;
    bool m_strictWaits = false;
    bool m_mailDownload = false;
    TransferObserver* m_observer = nullptr;

    bool m_rxFlag = false;
    bool m_stopFlag = false;
    bool m_lineLost = false;
    QByteArray m_rxBuffer;
    quint64 m_bytesSent = 0;
    quint64 m_bytesReceived = 0;
    int m_timeoutMs = 1000;
    bool m_timerRunning = false;
    bool m_timedOut = false;
    QElapsedTimer m_timerStart;
    bool m_pumping = false;
    QEventLoop* m_loop = nullptr;
};
