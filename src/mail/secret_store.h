#pragma once

#include <QString>
#include <optional>

// Where the password of the SMTP log-in comes from. The password is never kept in the program's
// settings: the system keyring holds it when the program is built with keyring support;
// otherwise (or when the keyring holds none) the transfer reads it from ~/.netrc.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The password of `login` on the server `host`; nothing when none is stored or the store
    // cannot be reached. May wait in a local event loop (the keyring answers asynchronously).
    virtual std::optional<QString> password(const QString& host, const QString& login) = 0;
    // Stores the password (an empty one removes the entry). False, with a reason in `error`,
    // when the store refuses or there is none.
    virtual bool setPassword(
        const QString& host, const QString& login, const QString& password, QString* error)
        = 0;

    // The system keyring, or a store that holds nothing when the program has no keyring support.
    static SecretStore& system();
    static bool hasKeyring();
};
