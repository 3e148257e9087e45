#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QMutex>
#include <atomic>
#include <functional>

typedef void CURLM;

// One SMTP conversation on the transfer library: connect, greet, secure and log in when asked,
// send one message (to one recipient or several), disconnect. perform() blocks the calling
// thread (the sender runs it on a worker thread); abort() may be called from any thread and
// ends it at once.
class SmtpTransfer {
public:
    struct Request {
        QByteArray url; // smtp[s]://[login@]host:port/greeting-name
        bool startTls = false;
        QByteArray caFile; // local 8-bit path; empty: the system's store only
        QByteArray login; // UTF-8, with `password` when `hasPassword`
        QByteArray password; // UTF-8
        bool hasPassword = false; // otherwise ~/.netrc gives the password (of the URL's login)
        QByteArray mailFrom; // "<address>"
        QByteArrayList rcptTo; // "<address>" each, one RCPT TO per address
        // With several recipients: the message goes to those the server takes, as long as it
        // takes one; otherwise a refused recipient ends the transfer.
        bool allowRecipientFailures = false;
        QByteArrayList headers; // complete header fields of the message, without line ends
        QByteArray attachment; // the WAV file's bytes
        QByteArray attachmentDisposition; // its Content-Disposition field; empty: no attachment
        QByteArray attachmentType = "audio/wav"; // its MIME type
        QByteArray bodyText; // the plain-text body, UTF-8 (empty for a voice message)
        int timeoutMs = 60000;
    };

    // What happened, for the sender to interpret.
    struct Outcome {
        int code = 0; // the library's result code (0: the server accepted the message)
        long osErrno = 0; // the system's error number of the connection, 0 when none
        bool aborted = false;
        QByteArray lastCommand; // the verb of the last command sent (EHLO, MAIL, RCPT, ...)
        int replyCode = 0; // the server's last reply code
        QByteArray replyLine; // and its text
        bool replied = false; // the server said anything at all
        QByteArray errorText; // the library's description of the failure
        QList<int> recipientReplies; // the reply code to each RCPT TO, in the order sent
    };

    // Bytes of the message sent so far and the total; called on the thread of perform().
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // Prepares the transfer library; call once on the main thread before the first transfer.
    static void initLibrary();

    Outcome perform(const Request& request, const Progress& progress);
    void abort();
    void reset() { m_abort = false; }
    bool abortRequested() const { return m_abort; }

private:
    friend struct SocketHooks;

    std::atomic<bool> m_abort { false };
    // Guards m_multi and m_sockets against abort() from another thread.
    QMutex m_mutex;
    CURLM* m_multi = nullptr;
    // The transfer's open sockets: abort() shuts them down, so that no wait of the library
    // (for an answer, or for the reply to QUIT when it closes) outlasts the abort.
    QList<int> m_sockets;
};
