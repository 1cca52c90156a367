#pragma once

#include <QMap>
#include <QString>

#include <optional>

// Where the program keeps secrets (link codes of network receivers): the
// platform's keyring through KeychainSecretStore, never a settings or device
// file. Keys are the program's own ("Wendrix/<device id>"). GUI thread only.
class SecretStore
{
public:
    enum class Kept { Protected, ThisRunOnly, Failed };

    virtual ~SecretStore() = default;
    virtual std::optional<QString> read(const QString& key) = 0;
    virtual Kept write(const QString& key, const QString& secret) = 0;
    virtual void remove(const QString& key) = 0;
};

// Secrets in the program's memory only: the test store, and where no keyring
// is reachable the secrets of this run (the user enters them again next run).
class InMemorySecretStore : public SecretStore
{
public:
    std::optional<QString> read(const QString& key) override;
    Kept write(const QString& key, const QString& secret) override;
    void remove(const QString& key) override { m_secrets.remove(key); }

private:
    QMap<QString, QString> m_secrets;
};

// The store the program installed (not owned); until then a store in memory
// for this run.
void setSecretStore(SecretStore* store);
SecretStore& secretStore();
