#pragma once

#include "mail/smtp_config.h"

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server on loopback for the tests (tests/support/smtp_server.py on Debian's
// aiosmtpd, run with /usr/bin/python3), on a free port chosen by the system. It stores every
// accepted message and can refuse steps, stall, and require STARTTLS, TLS and a log-in. The
// server ends with the fixture (or when the test process dies: it runs until its input closes).
class SmtpTestServer {
public:
    struct Options {
        // "greeting" (EHLO and HELO), "ehlo", "mail", "rcpt", "data", each optionally ":N" for
        // the first N occasions only.
        QStringList refuse;
        // "ADDRESS=CODE" answers RCPT TO for that address with CODE (451, 550, ...); ":N" after
        // it for the first N times only.
        QStringList refuseRecipient;
        bool stallData = false; // never answers the end of the message
        bool startTls = false; // offers and requires STARTTLS
        bool ssl = false; // TLS from the start
        QByteArray login; // with `password`: a log-in is required
        QByteArray password;
    };

    // One stored message: the summary the server's email parser made of it.
    struct Mail {
        QJsonObject summary;
        QByteArray raw; // the message as received
        QList<QByteArray> parts; // decoded payload of each MIME part
    };

    SmtpTestServer();
    explicit SmtpTestServer(Options options);
    ~SmtpTestServer();

    // Starts the server and waits for it to listen; false (with error()) when it did not.
    bool start();
    void stop();
    const QString& error() const { return m_error; }

    quint16 port() const { return m_port; }
    // The certificate of the TLS modes (also the authority the client must trust).
    QString certificateFile() const;
    // A configuration for SmtpSender pointing at this server: host 127.0.0.1, greeting name
    // "lirex-pc", sender "Автосекретарь" <box@example.com>, the security of the options.
    SmtpConfig config() const;

    // Every event line so far (CONNECT, EHLO name, MAIL address, ...).
    QStringList events() const;
    int connections() const;
    // The messages stored so far, oldest first.
    QList<Mail> messages() const;

    // A loopback port on which nothing listens.
    static quint16 closedPort();

private:
    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
