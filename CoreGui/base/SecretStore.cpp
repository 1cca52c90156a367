#include "base/SecretStore.h"
#include "base/SeamRegistry.h"

std::optional<QString> InMemorySecretStore::read(const QString& key)
{
    const auto it = m_secrets.constFind(key);
    if (it == m_secrets.constEnd())
        return std::nullopt;
    return *it;
}

SecretStore::Kept InMemorySecretStore::write(const QString& key, const QString& secret)
{
    m_secrets.insert(key, secret);
    return Kept::ThisRunOnly;
}

namespace {
SecretStore* g_installed = nullptr;
} // namespace

const SeamRegistration secretStoreSeam("setSecretStore", [] { return g_installed != nullptr; });

void setSecretStore(SecretStore* store)
{
    g_installed = store;
}

SecretStore& secretStore()
{
    static InMemorySecretStore runStore;
    return g_installed ? *g_installed : runStore;
}
