#include "laser/transport/Connection_HTTP_Sync.h"

#include "laser/transport/Connection_HTTP_Sync_Private.h"
#include "laser/transport/RequestUrl.h"

#include <QDebug>

Connection_HTTP_Sync::Connection_HTTP_Sync() : m_worker(std::make_unique<Connection_HTTP_Sync_Private>())
{
    m_httpThread.setObjectName(QStringLiteral("HTTP Sync Thread"));
    m_worker->moveToThread(&m_httpThread);
    m_httpThread.start();
}

Connection_HTTP_Sync::~Connection_HTTP_Sync()
{
    // The reply and the manager belong to the worker thread: free them there.
    Connection_HTTP_Sync_Private* worker = m_worker.get();
    QMetaObject::invokeMethod(worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_httpThread.quit();
    m_httpThread.wait();
}

void Connection_HTTP_Sync::setTarget(const QString& host)
{
    m_hostAddress = host;
    m_baseUrl = "http://" + host.toUtf8();
}

QUrl Connection_HTTP_Sync::buildUrl(const QByteArray& path) const
{
    return requestUrlForPath(m_baseUrl, path);
}

QUrl Connection_HTTP_Sync::buildUrl(const QByteArray& path, const QMap<QByteArray, QByteArray>& parameters) const
{
    return requestUrlWithQuery(m_baseUrl, path, parameters);
}

HttpResult Connection_HTTP_Sync::perform(const std::function<void(Connection_HTTP_Sync_Private*)>& issue)
{
    Q_ASSERT(QThread::currentThread() != &m_httpThread);
    Connection_HTTP_Sync_Private* worker = m_worker.get();
    worker->prepareForRequest();
    QMetaObject::invokeMethod(worker, [worker, issue] { issue(worker); }, Qt::QueuedConnection);
    return worker->waitForResult();
}

HttpResult Connection_HTTP_Sync::syncGet(const QUrl& url)
{
    return perform([url](Connection_HTTP_Sync_Private* worker) { worker->getRequest(url); });
}

HttpResult Connection_HTTP_Sync::syncPostFile(const QByteArray& path, const QByteArray& fileName,
                                              const QByteArray& data)
{
    const QUrl url = buildUrl(path);
    return perform([=](Connection_HTTP_Sync_Private* worker) { worker->postFile(url, fileName, data); });
}

void Connection_HTTP_Sync::getAside(const QByteArray& path, std::function<void(const HttpResult&)> done)
{
    const QUrl url = buildUrl(path);
    Connection_HTTP_Sync_Private* worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, url, done = std::move(done)] { worker->getAside(url, done); }, Qt::QueuedConnection);
}

void Connection_HTTP_Sync::setClock(Clock clock)
{
    Connection_HTTP_Sync_Private* worker = m_worker.get();
    QMetaObject::invokeMethod(
        worker, [worker, clock = std::move(clock)] { worker->setClock(clock); }, Qt::BlockingQueuedConnection);
}

void Connection_HTTP_Sync::setStallTimeout(int ms)
{
    Connection_HTTP_Sync_Private* worker = m_worker.get();
    QMetaObject::invokeMethod(worker, [worker, ms] { worker->setStallTimeout(ms); }, Qt::BlockingQueuedConnection);
}

void Connection_HTTP_Sync::abort()
{
    QMetaObject::invokeMethod(m_worker.get(), &Connection_HTTP_Sync_Private::abort, Qt::QueuedConnection);
}
