#include "mail/secret_store.h"

#ifdef LIREX_HAVE_QTKEYCHAIN
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qt6keychain/keychain.h>
#endif

namespace {

#ifndef LIREX_HAVE_QTKEYCHAIN

class EmptySecretStore final : public SecretStore {
public:
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    bool setPassword(const QString&, const QString&, const QString&, QString* error) override
    {
        if (error)
            *error = QStringLiteral("no keyring");
        return false;
    }
};

#else

// A keyring that asks for permission may take its time; an unattended check must not hang on it.
constexpr int kKeyringWaitMs = 60000;

QString entryKey(const QString& host, const QString& login)
{
    return QStringLiteral("smtp:%1@%2").arg(login, host);
}

// Runs the job (which deletes itself when finished) and waits for it in a local event loop;
// `finished` sees the job when it ends in time. Answers false when it did not: the job then
// ends on its own later and nobody listens.
bool runJob(QKeychain::Job* job, const std::function<void(QKeychain::Job*)>& finished)
{
    bool done = false;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* ended) {
        done = true;
        finished(ended);
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec();
    return done;
}

class KeychainSecretStore final : public SecretStore {
public:
    std::optional<QString> password(const QString& host, const QString& login) override
    {
        auto* job = new QKeychain::ReadPasswordJob(kService);
        job->setKey(entryKey(host, login));
        std::optional<QString> result;
        runJob(job, [&](QKeychain::Job*) {
            if (job->error() == QKeychain::NoError)
                result = job->textData();
        });
        return result;
    }

    bool setPassword(
        const QString& host, const QString& login, const QString& password, QString* error) override
    {
        QKeychain::Job* job = nullptr;
        if (password.isEmpty()) {
            job = new QKeychain::DeletePasswordJob(kService);
        } else {
            auto* write = new QKeychain::WritePasswordJob(kService);
            write->setTextData(password);
            job = write;
        }
        job->setKey(entryKey(host, login));
        bool ok = false;
        QString reason = QStringLiteral("the keyring did not answer");
        runJob(job, [&](QKeychain::Job* ended) {
            ok = ended->error() == QKeychain::NoError
                || (password.isEmpty() && ended->error() == QKeychain::EntryNotFound);
            reason = ended->errorString();
        });
        if (!ok && error)
            *error = reason;
        return ok;
    }

private:
    static inline const QString kService = QStringLiteral("Lirex");
};

#endif

} // namespace

SecretStore& SecretStore::system()
{
#ifdef LIREX_HAVE_QTKEYCHAIN
    static KeychainSecretStore store;
#else
    static EmptySecretStore store;
#endif
    return store;
}

bool SecretStore::hasKeyring()
{
#ifdef LIREX_HAVE_QTKEYCHAIN
    return true;
#else
    return false;
#endif
}
