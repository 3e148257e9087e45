#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// The device emulator (env LIREX_LXDEVICE) as a child process: started with arguments, its
// device path and control socket read from its first two output lines.
class LxDeviceProcess {
public:
    ~LxDeviceProcess();

    // Starts it and waits for the two lines; false (with a test message in `error`) on failure.
    bool start(const QStringList& arguments, QString* error = nullptr);
    // SIGTERM and wait; the exit code, or -1 when it did not end normally within the time.
    int terminate();

    QByteArray devicePath;
    QString controlPath;
    QProcess process;

    // Sends one control command; its answer line ("OK ..." or "ERR ..."), empty on failure.
    QByteArray control(const QByteArray& command) const;
    // The next line the process prints (after the first two), within `timeoutMs`.
    QByteArray nextOutputLine(int timeoutMs = 20000);
};

// The program's end of the line: the pseudo-terminal's slave side opened raw.
class PtyClient {
public:
    ~PtyClient();

    bool open(const QByteArray& path);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    void send(const QByteArray& bytes);
    // Reads until `text` is among what arrived since the last take(); false on time-out.
    bool waitFor(const QByteArray& text, int timeoutMs = 10000);
    // Reads whatever arrives during `ms`.
    void collect(int ms);
    // Everything received and not yet taken; take() also empties it.
    const QByteArray& received() const { return m_received; }
    QByteArray take();

    // "6\r quit\r", the password prompt, then `password` + CR; waits for `expect`.
    bool login(const QByteArray& password, const QByteArray& expect = "#");
    // Sends a command and waits for the prompt that ends its answer; returns the answer up to
    // and including the "#", or an empty text on time-out.
    QByteArray command(const QByteArray& bytes, int timeoutMs = 10000);

    // Splits an answer the way the program does: the value text before the status word nearest
    // the first "#" (trimmed), and the status (0 for OK, n for ERR n). False when incomplete.
    static bool parseAnswer(const QByteArray& answer, QByteArray& value, int& status);

private:
    bool readSome(int timeoutMs);

    int m_fd = -1;
    QByteArray m_received;
};
