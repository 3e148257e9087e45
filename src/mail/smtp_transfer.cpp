/*
 * Runs one SMTP send through libcurl's multi interface on the calling thread and records what
 * happened in an Outcome. perform builds an easy handle from the Request (URL, TLS, credentials or
 * .netrc, envelope, header fields and a MIME body), then drives it in a poll loop. Debug and
 * progress callbacks share a Watch that fills the Outcome and checks the abort flag. SocketHooks
 * keep m_sockets in step with the sockets libcurl opens and closes, under m_mutex, so that abort()
 * from another thread can shut them down and wake the poll.
 */
#include "mail/smtp_transfer.h"

#include <QMutexLocker>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Shared by onDebug and onProgress for one perform() call; it lives on perform's stack, so it is
// valid only while the transfer runs.
struct Watch {
    SmtpTransfer::Outcome* outcome;
    const SmtpTransfer::Progress* progress;
    const std::atomic<bool>* abort;
    bool quitting = false;
    bool awaitingRecipient = false; // a RCPT TO went out and its reply has not come yet
};

// Only these verbs become lastCommand; other outgoing lines leave it as it was.
bool isKnownVerb(const QByteArray& verb)
{
    static const QByteArrayList verbs { "EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", "RSET" };
    return verbs.contains(verb);
}

// Follows the conversation: the verb of each command (never its arguments, which may be
// credentials) and the code and text of each reply.
int onDebug(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* watch = static_cast<Watch*>(user);
    // QUIT (sent on every disconnect, after a failure too) and its answer tell nothing.
    if (watch->quitting)
        return 0;
    // Each call carries one protocol line; trimming drops the CRLF, so "250 OK\r\n" compares as
    // "250 OK".
    const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        // The verb is the text up to the first space, upper-cased: "AUTH PLAIN xyz" gives "AUTH",
        // so no credentials reach the Outcome.
        const QByteArray verb = line.left(line.indexOf(' ') < 0 ? line.size() : line.indexOf(' ')).toUpper();
        if (verb == "QUIT")
            watch->quitting = true;
        else if (isKnownVerb(verb))
            watch->outcome->lastCommand = verb;
        // Set for every outgoing command, so only the reply that comes straight after a RCPT TO
        // counts as its answer.
        watch->awaitingRecipient = verb == "RCPT";
    } else if (type == CURLINFO_HEADER_IN) {
        bool ok = false;
        // The first three characters are the code: "250-SIZE 1000" gives 250. On a multi-line
        // reply each line overwrites replyCode and replyLine, but only the first line after a RCPT
        // TO is appended to recipientReplies.
        const int code = line.left(3).toInt(&ok);
        if (ok && line.size() >= 3) {
            watch->outcome->replied = true;
            watch->outcome->replyCode = code;
            watch->outcome->replyLine = line.left(200);
            if (watch->awaitingRecipient) {
                watch->outcome->recipientReplies.append(code);
                watch->awaitingRecipient = false;
            }
        }
    }
    return 0;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    auto* watch = static_cast<Watch*>(user);
    // A non-zero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK.
    if (*watch->abort)
        return 1;
    if (*watch->progress)
        (*watch->progress)(qint64(ulnow), qint64(ultotal));
    return 0;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

// An empty list yields a null Slist, which libcurl takes as no list.
Slist makeList(const QByteArrayList& items)
{
    curl_slist* list = nullptr;
    for (const QByteArray& item : items)
        list = curl_slist_append(list, item.constData());
    return Slist(list);
}

} // namespace

struct SocketHooks {
    // A socket opened after abort() is shut down at once, so the transfer fails instead of waiting
    // out a connect or reply.
    static int opened(void* user, curl_socket_t socket, curlsocktype)
    {
        auto* transfer = static_cast<SmtpTransfer*>(user);
        QMutexLocker lock(&transfer->m_mutex);
        transfer->m_sockets.append(socket);
        if (transfer->m_abort)
            ::shutdown(socket, SHUT_RDWR);
        return CURL_SOCKOPT_OK;
    }

    static int closing(void* user, curl_socket_t socket)
    {
        auto* transfer = static_cast<SmtpTransfer*>(user);
        {
            QMutexLocker lock(&transfer->m_mutex);
            // Removed under the lock before close, so abort() never shuts down a descriptor number
            // that the system may already have handed to another file.
            transfer->m_sockets.removeAll(socket);
        }
        return ::close(socket);
    }
};

void SmtpTransfer::initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void SmtpTransfer::abort()
{
    // The flag is set before taking the lock, so perform's checks and SocketHooks::opened see it
    // even while this call waits for the mutex.
    m_abort = true;
    QMutexLocker lock(&m_mutex);
    for (const int socket : std::as_const(m_sockets))
        ::shutdown(socket, SHUT_RDWR);
    // Wakes curl_multi_poll so the loop rechecks m_abort without waiting out its one-second poll.
    if (m_multi)
        curl_multi_wakeup(m_multi);
}

SmtpTransfer::Outcome SmtpTransfer::perform(const Request& request, const Progress& progress)
{
    initLibrary();
    Outcome outcome;
    if (m_abort) {
        outcome.aborted = true;
        outcome.code = CURLE_ABORTED_BY_CALLBACK;
        return outcome;
    }

    CURL* easy = curl_easy_init();
    if (!easy) {
        outcome.code = CURLE_FAILED_INIT;
        return outcome;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Watch watch { &outcome, &progress, &m_abort };
    // Rounds the millisecond time-out up to whole seconds, at least 1: 60000 gives 60, 1500 gives
    // 2, and 0 gives 1.
    const long timeoutSeconds = std::max(1L, long((request.timeoutMs + 999) / 1000));

    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // One message per connection; the connection ends with the transfer.
    curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &SocketHooks::opened);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &SocketHooks::closing);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(request.timeoutMs));
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    // A transfer that does not move for the time-out is dropped as well.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    if (request.startTls)
        curl_easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!request.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, request.caFile.constData());
    if (request.hasPassword) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, request.login.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, request.password.constData());
    } else {
        curl_easy_setopt(easy, CURLOPT_NETRC, long(CURL_NETRC_OPTIONAL));
    }

    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, request.mailFrom.constData());
    // recipients and headers must outlive the transfer; they are freed when perform returns, after
    // the handle is cleaned up.
    const Slist recipients = makeList(request.rcptTo);
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients.get());
    if (request.allowRecipientFailures)
        curl_easy_setopt(easy, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    const Slist headers = makeList(request.headers);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());

    // multipart/mixed: the plain-text body (empty for a voice message), then the sound file in
    // base64 when there is one.
    curl_mime* mime = curl_mime_init(easy);
    curl_mimepart* body = curl_mime_addpart(mime);
    if (request.bodyText.isEmpty()) {
        curl_mime_data(body, "", 0);
        curl_mime_type(body, "text/plain; charset=us-ascii");
    } else {
        curl_mime_data(body, request.bodyText.constData(), size_t(request.bodyText.size()));
        curl_mime_type(body, "text/plain; charset=utf-8");
        curl_mime_encoder(body, "base64");
    }
    if (!request.attachmentDisposition.isEmpty()) {
        curl_mimepart* attachment = curl_mime_addpart(mime);
        curl_mime_data(attachment, request.attachment.constData(), size_t(request.attachment.size()));
        curl_mime_type(attachment, request.attachmentType.constData());
        curl_mime_encoder(attachment, "base64");
        // With take-ownership set to 1 the part owns the released list, and curl_mime_free frees
        // it.
        curl_mime_headers(attachment, makeList({ request.attachmentDisposition }).release(), 1);
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);

    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, &watch);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &watch);

    // The multi interface stands in for a blocking easy call so that abort() can wake the wait
    // through curl_multi_wakeup.
    CURLM* multi = curl_multi_init();
    curl_multi_add_handle(multi, easy);
    {
        QMutexLocker lock(&m_mutex);
        m_multi = multi;
    }
    int running = 1;
    CURLcode code = CURLE_OK;
    while (running) {
        // A failure of the multi interface itself has no result code of its own and is reported as
        // CURLE_FAILED_INIT.
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        if (!running)
            break;
        // Once aborted, a transfer with a connection runs on to its end, which the shut-down
        // sockets make immediate; one without (still resolving the name) is left at once.
        if (m_abort) {
            QMutexLocker lock(&m_mutex);
            if (m_sockets.isEmpty()) {
                code = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
        }
        // Waits at most one second for socket activity or a wakeup, so m_abort is checked at least
        // once a second.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    if (!running) {
        int queued = 0;
        // The transfer's own result comes only from its CURLMSG_DONE message; a loop left by the
        // abort or failure break keeps the code set there.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE)
                code = message->data.result;
        }
    }
    {
        // Cleared under the lock before the multi handle is freed, so abort() never wakes a freed
        // handle.
        QMutexLocker lock(&m_mutex);
        m_multi = nullptr;
    }
    // A message the server accepted before the abort took effect counts as sent.
    if (code != CURLE_OK && (m_abort || code == CURLE_ABORTED_BY_CALLBACK))
        outcome.aborted = true;
    long osErrno = 0;
    curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osErrno);
    outcome.osErrno = osErrno;
    outcome.code = int(code);
    // Prefers libcurl's detailed message for this transfer and falls back to the generic text of
    // the code.
    outcome.errorText = errorBuffer[0] ? QByteArray(errorBuffer) : QByteArray(curl_easy_strerror(code));

    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);
    // The MIME tree is freed only after the easy handle that refers to it.
    curl_mime_free(mime);
    return outcome;
}
