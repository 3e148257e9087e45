#pragma once

#include "mail/message_sender.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <functional>

// A sender without a server: records every send (with the file's bytes as they were at that
// moment) and answers `failure` (0: success) as its error number.
class FakeMessageSender final : public MessageSender {
public:
    struct Sent {
        QByteArray address;
        QByteArray subject;
        QString fileName;
        QByteArray bytes;
        bool quiet = false;
    };

    int failure = 0;
    // Recipients the server refuses while it takes the others (a send still succeeds).
    QList<RecipientRefusal> refused;
    // Called as each send begins (for stopping in the middle of one).
    std::function<void()> onSend;
    QList<Sent> sends;

    SendResult SendMessage(
        const QByteArray& address, const QByteArray& subject, const QString& wavPath, bool quiet) override
    {
        if (onSend)
            onSend();
        QFile file(wavPath);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        sends.append({ address, subject, wavPath.section(QLatin1Char('/'), -1), bytes, quiet });
        if (failure == 0) {
            SendResult result = SendResult::success();
            result.refusedRecipients = refused;
            return result;
        }
        SendResult result;
        result.errorNumber = failure;
        result.failure = SendFailure::ConnectFailed;
        return result;
    }
};
