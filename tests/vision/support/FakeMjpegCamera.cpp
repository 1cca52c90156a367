#include "FakeMjpegCamera.h"

#include "FakeCameraServer.h"
#include "SelfSignedCertificate.h"

#include <QMutexLocker>
#include <QSslConfiguration>

#include <chrono>

FakeMjpegCamera::FakeMjpegCamera(Transport transport_) : transport(transport_), state(std::make_shared<State>())
{
    QSslConfiguration tls;
    if (transport == Transport::Tls) {
        tls = QSslConfiguration::defaultConfiguration();
        if (makeSelfSignedCertificate(certificateFolder.path(), QHostAddress(QHostAddress::LocalHost), tls))
            serverCertificate = tls.localCertificate();
    }
    server = new FakeCameraServer(state, tls);
    server->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, server, &QObject::deleteLater);
    thread.start();
    QMetaObject::invokeMethod(server, "listen", Qt::BlockingQueuedConnection, Q_RETURN_ARG(quint16, listeningPort));
}

FakeMjpegCamera::~FakeMjpegCamera()
{
    thread.quit();
    thread.wait();
}

qint64 FakeMjpegCamera::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QString FakeMjpegCamera::url(const QByteArray& path) const
{
    const QString scheme = transport == Transport::Tls ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(listeningPort).arg(QString::fromLatin1(path));
}

void FakeMjpegCamera::setStream(const QByteArray& path, const Stream& stream)
{
    QMutexLocker lock(&state->mutex);
    Script& script = state->scripts[path];
    script.kind = Script::Kind::Stream;
    script.stream = stream;
}

void FakeMjpegCamera::setSnapshot(const QByteArray& path, const Snapshot& snapshot)
{
    QMutexLocker lock(&state->mutex);
    Script& script = state->scripts[path];
    script.kind = Script::Kind::Snapshot;
    script.snapshot = snapshot;
}

void FakeMjpegCamera::setStall(const QByteArray& path)
{
    QMutexLocker lock(&state->mutex);
    state->scripts[path].kind = Script::Kind::Stall;
}

void FakeMjpegCamera::setEndlessHeader(const QByteArray& path, EndlessHeader form)
{
    QMutexLocker lock(&state->mutex);
    Script& script = state->scripts[path];
    script.kind = Script::Kind::EndlessHeader;
    script.endless = form;
}

void FakeMjpegCamera::setLogin(const QByteArray& userAndPassword, LoginScheme scheme)
{
    QMutexLocker lock(&state->mutex);
    state->login = userAndPassword;
    state->loginScheme = scheme;
}

void FakeMjpegCamera::hangUp()
{
    QMetaObject::invokeMethod(server, "hangUp", Qt::BlockingQueuedConnection);
}

bool FakeMjpegCamera::comeBack()
{
    bool listening = false;
    QMetaObject::invokeMethod(server, "comeBack", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, listening),
                              Q_ARG(quint16, listeningPort));
    return listening;
}

QList<QByteArray> FakeMjpegCamera::logins(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).logins;
}

int FakeMjpegCamera::refusals(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).refusals;
}

QList<qint64> FakeMjpegCamera::requestTimes(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).requests;
}

QList<qint64> FakeMjpegCamera::replyTimes(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).replies;
}

int FakeMjpegCamera::clientCloses(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).clientCloses;
}

int FakeMjpegCamera::partsSent(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).parts;
}

qint64 FakeMjpegCamera::endlessBytesSent(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).endlessBytes;
}

qint64 FakeMjpegCamera::floodBytesSent(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).floodBytes;
}

bool FakeMjpegCamera::floodWindowClosed(const QByteArray& path) const
{
    QMutexLocker lock(&state->mutex);
    return state->records.value(path).floodWindowClosed;
}

bool FakeMjpegCamera::seesReceiveWindows()
{
    return FakeCameraServer::seesReceiveWindows();
}
