#pragma once

#include "base/SecretStore.h"

// Secrets in the platform keyring (the freedesktop Secret Service, through
// qtkeychain), under the service name given. Without a reachable keyring (no
// D-Bus session, no service) a secret is kept in memory for this run only;
// it is never written anywhere in clear. Each call waits for the keyring (at
// most a few seconds) in a local event loop.
class KeychainSecretStore : public SecretStore
{
public:
    explicit KeychainSecretStore(const QString& service);

    std::optional<QString> read(const QString& key) override;
    Kept write(const QString& key, const QString& secret) override;
    void remove(const QString& key) override;

private:
    QString m_service;
    InMemorySecretStore m_thisRun;
};
