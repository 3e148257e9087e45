/*
 * Drives the Python SMTP server for tests. start() turns the Options into command-line flags and
 * makes a self-signed certificate with openssl when a TLS mode needs one. It then runs the script
 * with python3 and reads the port from the first line of output. The server writes events and
 * messages into a store folder inside the fixture's temporary folder, and events(), connections()
 * and messages() read them back from disk on each call. stop() closes the child's input and waits,
 * killing it after 10 s; the destructor calls stop().
 */
#include "support/smtp_test_server.h"

#include "model/cp1251.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTcpServer>

namespace {

// A missing or unreadable file reads as empty, so events() and messages() see nothing rather than
// failing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

SmtpTestServer::SmtpTestServer()
    : SmtpTestServer(Options())
{
}

SmtpTestServer::SmtpTestServer(Options options)
    : m_options(std::move(options))
{
}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

QString SmtpTestServer::certificateFile() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

bool SmtpTestServer::start()
{
    // Without a temporary folder there is nowhere for the store, the certificate or the key.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString store = m_dir.filePath(QStringLiteral("store"));
    QStringList arguments { QStringLiteral(LIREX_SOURCE_DIR "/tests/support/smtp_server.py"),
        QStringLiteral("--store"), store };
    // Each entry becomes its own flag pair, so two refusals give two --refuse arguments, in list
    // order.
    for (const QString& refusal : std::as_const(m_options.refuse))
        arguments << QStringLiteral("--refuse") << refusal;
    for (const QString& refusal : std::as_const(m_options.refuseRecipient))
        arguments << QStringLiteral("--refuse-rcpt") << refusal;
    if (m_options.stallData)
        arguments << QStringLiteral("--stall-data");
    // When both TLS options are set, ssl wins: the same certificate and key are passed, and only
    // --ssl is added.
    if (m_options.startTls || m_options.ssl) {
        // A self-signed certificate for 127.0.0.1, made for this server only.
        if (!QFile::exists(certificateFile())) {
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(QStringLiteral("openssl"),
                { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                    QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                    m_dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"), certificateFile() });
            // A timeout and a nonzero exit both fail start(), with openssl's merged output as the
            // error text.
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
                m_error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAll());
                return false;
            }
        }
        arguments << QStringLiteral("--cert") << certificateFile() << QStringLiteral("--key")
                  << m_dir.filePath(QStringLiteral("key.pem"));
        arguments << (m_options.ssl ? QStringLiteral("--ssl") : QStringLiteral("--starttls"));
    }
    // An empty login means no authentication, whatever the password. Otherwise the pair goes to
    // the script as login:password.
    if (!m_options.login.isEmpty())
        arguments << QStringLiteral("--auth")
                  << QString::fromUtf8(m_options.login + ':' + m_options.password);

    // Only standard output is read for the PORT line. Standard error stays separate so it can be
    // quoted when the server fails to start.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setReadChannel(QProcess::StandardOutput);
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_process.waitForStarted(30000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return false;
    }
    // Waits up to 30 s for each chunk of output until a whole line has arrived. A silent child
    // fails start() and is stopped.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30000)) {
            m_error = QStringLiteral("the SMTP server did not start: ")
                + QString::fromLocal8Bit(m_process.readAllStandardError());
            stop();
            return false;
        }
    }
    const QByteArray line = m_process.readLine().trimmed();
    if (!line.startsWith("PORT ")) {
        m_error = QStringLiteral("unexpected first line: ") + QString::fromLatin1(line);
        stop();
        return false;
    }
    // The text after "PORT " becomes the port, e.g. "PORT 8025" gives 8025. A rest that is not a
    // number gives 0.
    m_port = quint16(line.mid(5).toUInt());
    return true;
}

void SmtpTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the child's input is the signal for the script to end. Kill follows only when it has
    // not finished within 10 s.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

SmtpConfig SmtpTestServer::config() const
{
    SmtpConfig config;
    config.host = "127.0.0.1";
    config.port = m_port;
    config.userID = "lirex-pc";
    config.fromName = CP("Автосекретарь");
    config.fromAddress = "box@example.com";
    // With neither TLS option, the security keeps SmtpConfig's default. ssl is checked first,
    // matching the single flag start() passes.
    if (m_options.ssl)
        config.security = SmtpConfig::Ssl;
    else if (m_options.startTls)
        config.security = SmtpConfig::StartTls;
    // caFile is set for both TLS modes so the client can verify the self-signed certificate
    // start() made.
    if (m_options.startTls || m_options.ssl)
        config.caFile = certificateFile();
    return config;
}

QStringList SmtpTestServer::events() const
{
    const QString log = QString::fromUtf8(readFile(m_dir.filePath(QStringLiteral("store/events.log"))));
    // Empty lines are dropped, including the one after a final newline.
    return log.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int SmtpTestServer::connections() const
{
    // Counts only lines that are exactly CONNECT; a line with more text after the word does not
    // count.
    return int(events().count(QStringLiteral("CONNECT")));
}

QList<SmtpTestServer::Mail> SmtpTestServer::messages() const
{
    QList<Mail> mails;
    const QString store = m_dir.filePath(QStringLiteral("store/"));
    // Messages are numbered from 1 and parts from 0. Each scan stops at the first missing number,
    // so a gap hides every later file.
    for (int n = 1; QFile::exists(store + QString::number(n) + QStringLiteral(".json")); ++n) {
        Mail mail;
        const QString base = store + QString::number(n);
        mail.summary = QJsonDocument::fromJson(readFile(base + QStringLiteral(".json"))).object();
        mail.raw = readFile(base + QStringLiteral(".eml"));
        for (int k = 0; QFile::exists(base + QStringLiteral(".part%1.bin").arg(k)); ++k)
            mail.parts.append(readFile(base + QStringLiteral(".part%1.bin").arg(k)));
        mails.append(mail);
    }
    return mails;
}

// The port is chosen by the system and released before return, so nothing listens on it at that
// moment.
quint16 SmtpTestServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
