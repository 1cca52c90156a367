#include "base/KeychainSecretStore.h"

#include <qt6keychain/keychain.h>

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

namespace {

constexpr int kKeyringWaitMs = 5000;

// Runs the job to its end (or the time limit) and tells whether it succeeded.
bool runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false); // a secret never goes to a plain settings file
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished) {
        qDebug() << "Keyring did not answer in time";
        return false;
    }
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        qDebug().noquote() << "Keyring unavailable:" << job.errorString();
    return job.error() == QKeychain::NoError;
}

} // namespace

KeychainSecretStore::KeychainSecretStore(const QString& service) : m_service(service) {}

std::optional<QString> KeychainSecretStore::read(const QString& key)
{
    if (std::optional<QString> kept = m_thisRun.read(key))
        return kept;
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

SecretStore::Kept KeychainSecretStore::write(const QString& key, const QString& secret)
{
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(secret);
    if (runJob(job)) {
        m_thisRun.remove(key);
        return Kept::Protected;
    }
    return m_thisRun.write(key, secret);
}

void KeychainSecretStore::remove(const QString& key)
{
    m_thisRun.remove(key);
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    runJob(job);
}
