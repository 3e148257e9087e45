/*
 * Sends mail over SMTP through an SmtpTransfer whose results are libcurl codes. Each public Send
 * call ends in deliver(). deliver() refuses a send while another runs, has prepare() check the
 * config, recipients and attachment and build the request, and passes it to runTransfer().
 * runTransfer() performs the transfer on a worker thread while a local event loop keeps the window
 * responsive. interpret() turns the outcome into a SendResult with a cp1251 text, which notify()
 * shows unless quiet. Progress reaches the window through m_ui, and its cancel button reaches the
 * transfer through abort().
 */
#include "mail/smtp_sender.h"

#include "mail/email_audio.h"
#include "mail/mail_headers.h"
#include "mail/mail_recipients.h"
#include "mail/secret_store.h"
#include "mail/sending_ui.h"
#include "model/cp1251.h"
#include "model/notifier.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QThread>
#include <cerrno>
#include <curl/curl.h>

namespace {

// A server name that can only name a host: letters, digits, ".", "-", "_" (non-ASCII letters
// for an internationalized name), or an IPv6 address, with or without brackets. Anything that
// would change the meaning of the address ("/", "@", "?", "#", "%", spaces, ...) is refused.
bool parseHost(const QString& host, QByteArray& urlHost)
{
    if (host.isEmpty())
        return false;
    // Here a colon can only belong to an IPv6 address, because the port comes from the config:
    // "host:25" fails address parsing and is refused. Brackets are stripped for the check and put
    // back, so "[::1]" and "::1" both give "[::1]".
    if (host.contains(QLatin1Char(':'))) {
        QString bare = host;
        if (bare.startsWith(QLatin1Char('[')) && bare.endsWith(QLatin1Char(']')))
            bare = bare.mid(1, bare.size() - 2);
        QHostAddress address;
        if (!address.setAddress(bare) || address.protocol() != QAbstractSocket::IPv6Protocol
            || bare.contains(QLatin1Char('%')))
            return false;
        urlHost = '[' + bare.toLatin1() + ']';
        return true;
    }
    for (const QChar c : host) {
        // ASCII characters are limited to letters, digits and ". - _". Other characters pass only
        // as letters, digits or combining marks, so a non-ASCII space or punctuation sign is
        // refused.
        const bool ascii = c.unicode() < 0x80;
        const bool allowed = ascii ? (c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-')
                                 || c == QLatin1Char('_'))
                                   : (c.isLetterOrNumber() || c.isMark());
        if (!allowed)
            return false;
    }
    // The accepted name goes into the URL as UTF-8, without percent-encoding.
    urlHost = host.toUtf8();
    return true;
}

SendResult refused(SendFailure failure, int errorNumber, const QByteArray& text)
{
    // A refusal made before any transfer: not ok, with the errno-style number, the failure and its
    // text, and the last two fields left empty.
    return { false, errorNumber, failure, text, {}, {} };
}

SendFailure classify(const SmtpTransfer::Outcome& outcome)
{
    // An abort takes precedence over whatever code the transfer ended with, so a cancelled send
    // always reads as Aborted.
    if (outcome.aborted)
        return SendFailure::Aborted;
    switch (outcome.code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return SendFailure::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return SendFailure::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT:
        // Without a word from the server the connection itself did not come about.
        return outcome.replied ? SendFailure::TimedOut : SendFailure::ConnectFailed;
    case CURLE_LOGIN_DENIED:
        return SendFailure::AuthFailed;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return SendFailure::TlsFailed;
    default:
        break;
    }
    // When no specific curl code decided the case, a refusal of 400 or more is attributed to the
    // last command sent. For example, 550 after RCPT gives RecipientRefused, and 535 after AUTH
    // gives AuthFailed.
    if (outcome.replyCode >= 400) {
        const QByteArray& verb = outcome.lastCommand;
        if (verb.isEmpty())
            return SendFailure::ConnectFailed; // the welcome was a refusal
        if (verb == "EHLO" || verb == "HELO")
            return SendFailure::GreetingRefused;
        if (verb == "STARTTLS")
            return SendFailure::TlsFailed;
        if (verb == "AUTH")
            return SendFailure::AuthFailed;
        if (verb == "MAIL")
            return SendFailure::SenderRefused;
        if (verb == "RCPT")
            return SendFailure::RecipientRefused;
        if (verb == "DATA")
            return SendFailure::DataRefused;
    }
    // A connection that was dropped, failed to read, or got an unreadable answer before any server
    // reply counts as a failed connection rather than Other.
    if (!outcome.replied
        && (outcome.code == CURLE_GOT_NOTHING || outcome.code == CURLE_RECV_ERROR
            || outcome.code == CURLE_WEIRD_SERVER_REPLY))
        return SendFailure::ConnectFailed;
    return SendFailure::Other;
}

} // namespace

SmtpSender::SmtpSender(SmtpConfig config, SecretStore* secrets, SendingUi* ui)
    : m_config(std::move(config))
    , m_secrets(secrets)
    , m_ui(ui)
{
    SmtpTransfer::initLibrary();
}

void SmtpSender::abort()
{
    // Called from the sending window's cancel button while runTransfer's event loop runs; the
    // transfer itself is on the worker thread.
    m_transfer.abort();
}

std::optional<SmtpTransfer::Request> SmtpSender::prepare(
    const QByteArray& address, const QByteArray& subject, const QString& wavPath, SendResult& refusal)
{
    // Every failed check gives InvalidMessage with EINVAL and the cp1251 form of the given UTF-8
    // text. The lambda returns nullopt, so each check fits in a single return.
    const auto invalid = [&](const char* utf8) {
        refusal = refused(SendFailure::InvalidMessage, EINVAL, Cp1251::fromUtf8(utf8));
        return std::nullopt;
    };
    SmtpTransfer::Request request;
    QByteArray urlHost;
    // The checks run in this order and the first failing one is reported; an empty host is named
    // as missing before its characters are checked.
    if (m_config.host.isEmpty())
        return invalid("Не указано имя сервера SMTP");
    if (!parseHost(Cp1251::toUnicode(m_config.host), urlHost))
        return invalid("Недопустимое имя сервера SMTP");
    if (m_config.port < 1 || m_config.port > 65535)
        return invalid("Недопустимый номер порта сервера SMTP");
    if (MailHeaders::hasControl(m_config.userID))
        return invalid("Недопустимые символы в имени пользователя SMTP");
    if (MailHeaders::hasControl(m_config.login))
        return invalid("Недопустимые символы в имени для входа на сервер SMTP");
    if (m_config.fromAddress.isEmpty())
        return invalid("Не указан адрес отправителя");
    if (!MailHeaders::isUsableAddress(m_config.fromAddress))
        return invalid("Недопустимый адрес отправителя");
    if (MailHeaders::hasControl(m_config.fromName))
        return invalid("Недопустимые символы в имени отправителя");
    // The address field may hold several recipients. Each one must be usable, or the whole message
    // is refused before anything is sent.
    const QByteArrayList recipients = MailRecipients::split(address);
    if (recipients.isEmpty())
        return invalid("Не указан адрес получателя");
    for (const QByteArray& recipient : recipients) {
        if (!MailHeaders::isUsableAddress(recipient)) {
            // With one recipient the text stays generic. With several, the bad address is appended
            // after a space so the user can tell which one failed.
            refusal = refused(SendFailure::InvalidMessage, EINVAL,
                CP("Недопустимый адрес получателя")
                    + (recipients.size() > 1 ? ' ' + recipient : QByteArray()));
            return std::nullopt;
        }
    }
    if (MailHeaders::hasControl(subject))
        return invalid("Недопустимые символы в теме сообщения");

    // An empty path means a message without a file. Otherwise the file is read whole into memory,
    // and its name and its type by extension go into the attachment headers.
    if (!wavPath.isEmpty()) {
        QFile file(wavPath);
        if (!file.open(QIODevice::ReadOnly)) {
            // The errno tells the cases apart: EACCES when the file exists but cannot be opened,
            // ENOENT when it does not exist.
            refusal = refused(SendFailure::FileUnreadable, file.exists() ? EACCES : ENOENT,
                CP("Не удалось прочитать файл ") + Cp1251::fromUnicode(wavPath));
            return std::nullopt;
        }
        request.attachment = file.readAll();
        // A read error after a successful open gives EIO, with the same text.
        if (file.error() != QFileDevice::NoError) {
            refusal = refused(SendFailure::FileUnreadable, EIO,
                CP("Не удалось прочитать файл ") + Cp1251::fromUnicode(wavPath));
            return std::nullopt;
        }
        request.attachmentDisposition = MailHeaders::attachmentDisposition(QFileInfo(wavPath).fileName());
        request.attachmentType = EmailAudio::mimeTypeOf(wavPath);
    }

    // The log-in: with the keyring's password when it has one; otherwise the login goes into the
    // address, where the transfer looks up its password in ~/.netrc (without a login, ~/.netrc may
    // name both for the server).
    const QByteArray login = Cp1251::toUnicode(m_config.login).toUtf8();
    // Only a non-empty login asks the store. When the store returns a password, login and password
    // go into the request and stay out of the URL.
    if (!login.isEmpty() && m_secrets) {
        if (const std::optional<QString> password
            = m_secrets->password(Cp1251::toUnicode(m_config.host), Cp1251::toUnicode(m_config.login))) {
            request.login = login;
            request.password = password->toUtf8();
            request.hasPassword = true;
        }
    }
    // Without a stored password, the login goes into the URL percent-encoded before '@'; a login
    // "a@b" becomes "a%40b@".
    const QByteArray userInfo
        = (!login.isEmpty() && !request.hasPassword) ? login.toPercentEncoding() + '@' : QByteArray();
    const bool ssl = m_config.security == SmtpConfig::Ssl;
    request.url = QByteArray(ssl ? "smtps://" : "smtp://") + userInfo + urlHost + ':'
        + QByteArray::number(m_config.port) + '/'
        + Cp1251::toUnicode(m_config.userID).toUtf8().toPercentEncoding();
    // StartTls asks for the upgrade on a plain connection, Ssl is handled by the smtps scheme
    // above, and Plain gets neither.
    request.startTls = m_config.security == SmtpConfig::StartTls;
    request.caFile = QFile::encodeName(m_config.caFile);
    const QByteArray from = Cp1251::toUnicode(m_config.fromAddress).toUtf8();
    request.mailFrom = '<' + from + '>';
    QByteArrayList to;
    // The envelope and the To header use the same bracketed UTF-8 addresses in the same order.
    // interpret relies on this order when it pairs the server's replies with recipients.
    for (const QByteArray& recipient : recipients) {
        to.append('<' + Cp1251::toUnicode(recipient).toUtf8() + '>');
        request.rcptTo.append(to.last());
    }
    request.allowRecipientFailures = recipients.size() > 1;
    request.headers = {
        MailHeaders::dateField(QDateTime::currentDateTime()),
        MailHeaders::fromField(Cp1251::toUnicode(m_config.fromName), from),
        "To: " + to.join(", "),
        "Subject: " + MailHeaders::unstructured(Cp1251::toUnicode(subject)),
        MailHeaders::messageIdField(from),
    };
    request.timeoutMs = m_config.timeoutMs;
    return request;
}

SmtpTransfer::Outcome SmtpSender::runTransfer(const SmtpTransfer::Request& request)
{
    SmtpTransfer::Outcome outcome;
    // Progress reaches the window through this object's thread; what is still queued when the
    // send ends goes with it.
    QObject context;
    int lastPercent = -1; // touched by the worker only
    const SmtpTransfer::Progress progress = [&](qint64 sent, qint64 total) {
        // An unknown total (0 or less) produces no progress. Only a change of the whole percent is
        // queued: 150 of 1000 bytes gives 15, and further bytes up to 159 queue nothing.
        if (total <= 0)
            return;
        const int percent = int(qBound<qint64>(qint64(0), sent * 100 / total, qint64(100)));
        if (percent == lastPercent)
            return;
        lastPercent = percent;
        // Queued to context, which lives in this thread, so setProgress runs on the UI thread when
        // the event loop below delivers it. Calls still queued when context is destroyed at the
        // end of this method are dropped.
        QMetaObject::invokeMethod(
            &context,
            [this, percent] {
                if (m_ui)
                    m_ui->setProgress(percent);
            },
            Qt::QueuedConnection);
    };
    // The worker writes outcome by reference. The local loop keeps the window and its cancel
    // button working until the thread finishes.
    std::unique_ptr<QThread> worker(
        QThread::create([&] { outcome = m_transfer.perform(request, progress); }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // wait() makes sure the thread has fully ended before outcome, request, progress and
    // lastPercent go out of scope.
    worker->wait();
    return outcome;
}

SendResult SmtpSender::interpret(const SmtpTransfer::Outcome& outcome, const QByteArrayList& recipients) const
{
    QList<RecipientRefusal> refusals;
    // Replies are paired with recipients by position, and entries beyond the shorter list are
    // ignored. Any reply of 400 or more, such as 450 or 550, is kept as a refusal.
    for (qsizetype i = 0; i < outcome.recipientReplies.size() && i < recipients.size(); ++i) {
        const int code = outcome.recipientReplies[i];
        if (code >= 400)
            refusals.append({ recipients[i], code });
    }
    // A successful send still carries the per-recipient refusals, which notify reports one by one.
    if (outcome.code == CURLE_OK && !outcome.aborted) {
        SendResult result = SendResult::success();
        result.refusedRecipients = refusals;
        return result;
    }
    SendResult result;
    result.failure = classify(outcome);
    // The error number prefers the system errno, then the SMTP reply code, then the curl code: a
    // 535 reply with no errno gives 535.
    if (outcome.osErrno != 0)
        result.errorNumber = int(outcome.osErrno);
    else if (outcome.replyCode >= 400)
        result.errorNumber = outcome.replyCode;
    else
        result.errorNumber = outcome.code;

    const QByteArray& host = m_config.host;
    switch (result.failure) {
    case SendFailure::HostNotFound:
        result.errorText = CP("Сервер ") + host + CP(" не найден");
        break;
    case SendFailure::ConnectFailed:
        result.errorText = CP("Не удалось подключиться к серверу ") + host;
        break;
    case SendFailure::GreetingRefused:
        result.errorText = CP("Сервер не принял имя пользователя ") + m_config.userID;
        break;
    case SendFailure::RecipientRefused:
        // The text names only the first recipient; refusedRecipients holds each refused address
        // with its code.
        result.errorText = CP("Адрес ") + recipients.value(0) + CP(" не найден");
        result.refusedRecipients = refusals;
        break;
    case SendFailure::SenderRefused:
        result.errorText = CP("Сервер не принял адрес отправителя ") + m_config.fromAddress;
        break;
    case SendFailure::DataRefused:
        result.errorText = CP("Сервер не принял сообщение");
        break;
    case SendFailure::AuthFailed:
        result.errorText = CP("Сервер не принял имя и пароль для входа ") + m_config.login;
        break;
    case SendFailure::TlsFailed:
        result.errorText = CP("Не удалось установить защищенное соединение с сервером ") + host;
        break;
    case SendFailure::TimedOut:
        result.errorText = CP("Сервер ") + host + CP(" не отвечает");
        break;
    case SendFailure::Aborted:
        result.errorText = CP("Отправка сообщения прервана");
        break;
    default:
        result.errorText = CP("Не удалось отправить сообщение: ")
            + Cp1251::fromUnicode(QString::fromUtf8(outcome.errorText));
        break;
    }
    // detail holds the server's own reply line when the server refused, and curl's error text
    // otherwise.
    result.detail = outcome.replyCode >= 400 ? outcome.replyLine : outcome.errorText;
    return result;
}

void SmtpSender::notify(const SendResult& result, bool quiet) const
{
    // A quiet send shows nothing, and neither does an aborted one, whether quiet or not.
    if (quiet || result.failure == SendFailure::Aborted)
        return;
    if (!result.ok) {
        Notifier::current().showMessage(result.errorText);
        return;
    }
    // Sent, but not to everyone.
    for (const RecipientRefusal& refusal : result.refusedRecipients) {
        // A temporary refusal and a permanent one get different texts; the choice is made by
        // RecipientRefusal::temporary.
        Notifier::current().showMessage(refusal.temporary()
                ? CP("Сервер временно не принял адрес ") + refusal.address
                    + CP(", сообщение на него не отправлено")
                : CP("Адрес ") + refusal.address + CP(" не найден"));
    }
}

SendResult SmtpSender::SendMessage(
    const QByteArray& address, const QByteArray& subject, const QString& wavPath, bool quiet)
{
    const MailWording wording(m_config.subjectTemplate, m_config.bodyTemplate);
    const QString fileName = QFileInfo(wavPath).fileName();
    // Compression applies only when the setting asks for a format other than WAV and the file's
    // type, judged by its name, is audio/wav.
    const bool compress
        = m_config.audioFormat != AudioFormat::Wav && EmailAudio::mimeTypeOf(fileName) == "audio/wav";
    // The message goes as given when there is no file, or when the wording is the usual one and
    // nothing needs compressing.
    if (wavPath.isEmpty() || (wording.isUsual() && !compress))
        return deliver(address, subject, wavPath, QString(), quiet);
    // The facts are recovered from the subject and the file name. A subject that does not yield
    // them is sent as written, uncompressed.
    std::optional<VoiceMessageFacts> facts
        = MailWording::factsOfSubject(subject, Cp1251::fromUnicode(fileName));
    if (!facts)
        return deliver(address, subject, wavPath, QString(), quiet);
    // A voice message sent by hand: compressed and worded as the check's are. When compressing
    // fails, the WAV goes as it is.
    std::optional<Compressed> compressed;
    QFile file(wavPath);
    // If the file cannot be opened or the encoding fails, compressed stays empty and the WAV is
    // attached, while the subject and body are still reworded.
    if (compress && file.open(QIODevice::ReadOnly)) {
        if (std::optional<QByteArray> bytes = EmailAudio::encode(file.readAll(), m_config.audioFormat)) {
            compressed
                = Compressed { EmailAudio::stemOf(fileName) + EmailAudio::extension(m_config.audioFormat),
                      std::move(*bytes) };
            // The facts name the compressed file, so the wording matches the attachment: the
            // file's stem followed by the chosen format's extension.
            facts->file = Cp1251::fromUnicode(compressed->name);
        }
    }
    // wavPath is still passed: prepare checks and reads it, and deliver then replaces the
    // attachment with the compressed bytes.
    return deliver(address, wording.subject(*facts), wavPath, wording.body(*facts), quiet,
        compressed ? &*compressed : nullptr);
}

SendResult SmtpSender::SendVoiceMessage(
    const QByteArray& address, const VoiceMessageFacts& facts, const QString& wavPath, bool quiet)
{
    const MailWording wording(m_config.subjectTemplate, m_config.bodyTemplate);
    return deliver(address, wording.subject(facts), wavPath, wording.body(facts), quiet);
}

SendResult SmtpSender::SendText(const QByteArray& address, const QByteArray& subject, const QString& body, bool quiet)
{
    return deliver(address, subject, QString(), body, quiet);
}

SendResult SmtpSender::deliver(const QByteArray& address, const QByteArray& subject, const QString& wavPath,
    const QString& body, bool quiet, const Compressed* compressed)
{
    // A send started while another is still running, through the event loop of runTransfer or of
    // the keyring, is refused with Busy instead of being nested.
    if (m_busy) {
        const SendResult busy
            = refused(SendFailure::Busy, EBUSY, CP("Отправка предыдущего сообщения еще не закончена"));
        notify(busy, quiet);
        return busy;
    }
    m_busy = true;
    // The transfer is reset before each send.
    m_transfer.reset();
    // Done clears m_busy on every return path below, including the early refusals.
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done { m_busy };

    SendResult refusal;
    std::optional<SmtpTransfer::Request> request = prepare(address, subject, wavPath, refusal);
    if (!request) {
        notify(refusal, quiet);
        return refusal;
    }
    request->bodyText = body.toUtf8();
    // The compressed bytes replace the attachment prepare read from wavPath, along with its name
    // and type.
    if (compressed) {
        request->attachment = compressed->bytes;
        request->attachmentDisposition = MailHeaders::attachmentDisposition(compressed->name);
        request->attachmentType = EmailAudio::mimeTypeOf(compressed->name);
    }

    // Split again for interpret, which gives the same order as in prepare.
    const QByteArrayList recipients = MailRecipients::split(address);
    if (m_ui) {
        m_ui->setProgress(0);
        m_ui->show(CP("Отправка сообщения на ") + MailRecipients::shown(recipients), [this] { abort(); });
    }
    SendResult result;
    // A send gets at most two attempts, and only HostNotFound or GreetingRefused leads to a second
    // one; a cancel requested by then stops the retry. Each attempt's result goes through notify,
    // so a send that fails twice is shown twice.
    for (int attempt = 1;; ++attempt) {
        result = interpret(runTransfer(*request), recipients);
        notify(result, quiet);
        const bool oneMoreTry
            = result.failure == SendFailure::HostNotFound || result.failure == SendFailure::GreetingRefused;
        if (!oneMoreTry || attempt == 2 || m_transfer.abortRequested())
            break;
    }
    // The window closes once, after the last attempt, whatever its result.
    if (m_ui)
        m_ui->close();
    return result;
}
