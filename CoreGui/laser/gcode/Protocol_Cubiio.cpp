#include "laser/gcode/Protocol_Cubiio.h"

#include "device/UserDevice.h"
#include "laser/framework/ControllerFileName.h"
#include "laser/gcode/ProtocolCubiioWorker.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/transport/Connection_HTTP_Sync.h"
#include "machinehead/ToolState.h"

#include <QDebug>

#include <memory>

namespace {
// The shutdown's first grace period, and the poll of the wait for the thread's end.
constexpr int quitGraceMs = 200;
constexpr int endPollMs = 20;
} // namespace

Protocol_Cubiio::Protocol_Cubiio()
{
    sScale = 255.0f; // S runs from 0 to 255 for 0 to 100 % power
    enableUserFinish = false;
}

Protocol_Cubiio::~Protocol_Cubiio() { shutDownWorker(); }

void Protocol_Cubiio::stopThreads()
{
    shutDownWorker();
    Protocol_GCode::stopThreads();
}

// The worker thread is never terminated: the pollers are told to stop, the
// thread's loop to quit, and a request in progress is aborted through the
// transport so that the worker returns to its loop.
void Protocol_Cubiio::shutDownWorker()
{
    if (!workerThread)
        return;
    qDebug() << "Shutdown requested";
    if (worker)
        worker->shuttingDown.store(true);
    workerThread->quit();
    workerThread->wait(quitGraceMs);
    if (http)
        http->abort();
    while (!workerThread->wait(endPollMs)) {
        if (http)
            http->abort(); // a request that started after the first abort
    }
    delete workerThread;
    workerThread = nullptr;
    worker = nullptr;
}

void Protocol_Cubiio::LoadConnectionSettings(Connection* transport)
{
    qDebug() << "Setting Cubiio connection to" << transport;
    connection.store(transport);
    http = transport && transport->GetKind() == ConnectionKind::HTTP ? static_cast<Connection_HTTP_Sync*>(transport)
                                                                          : nullptr;
}

bool Protocol_Cubiio::GetTCPPort(quint16& port)
{
    port = 80;
    return true;
}

QString Protocol_Cubiio::GetDeviceName() { return QStringLiteral("Cubiio 2"); }
QString Protocol_Cubiio::GetFileTypeName() { return QStringLiteral("Cubiio file"); }
QStringList Protocol_Cubiio::GetJobFileExtensions() { return {QStringLiteral("cub"), QStringLiteral("txt")}; }

bool Protocol_Cubiio::Connect()
{
    if (!connection.load())
        return false;
    if (workerThread)
        return true;
    qDebug() << "Cubiio init";
    workerThread = new QThread(this);
    workerThread->setObjectName(QStringLiteral("Cubiio Worker Thread"));
    // The transport stays with the GUI thread: its request calls are made for
    // any thread but its own, so the worker uses it from its thread as it is,
    // and the window deletes it where it was made.
    worker = new ProtocolCubiioWorker(http);
    worker->moveToThread(workerThread);
    connect(workerThread, &QThread::started, worker, &ProtocolCubiioWorker::startPolling);
    connect(workerThread, &QThread::finished, worker, &QObject::deleteLater);

    connect(this, &Protocol_Cubiio::positionDataNeeded, worker, &ProtocolCubiioWorker::fetchPosition,
            Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::homeMachine, worker, &ProtocolCubiioWorker::homeMachine, Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::moveNeeded, worker, &ProtocolCubiioWorker::move, Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::pauseMachine, worker, &ProtocolCubiioWorker::pauseMachine, Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::resumeMachine, worker, &ProtocolCubiioWorker::resumeMachine,
            Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::deleteFile, worker, &ProtocolCubiioWorker::deleteFile, Qt::QueuedConnection);
    connect(this, &Protocol_Cubiio::deleteAllFiles, worker, &ProtocolCubiioWorker::deleteAllFiles,
            Qt::QueuedConnection);
    // The caller of these needs the request finished before it goes on.
    connect(this, &Protocol_Cubiio::uploadFile, worker, &ProtocolCubiioWorker::uploadFile,
            Qt::BlockingQueuedConnection);
    connect(this, &Protocol_Cubiio::executeFile, worker, &ProtocolCubiioWorker::executeFile,
            Qt::BlockingQueuedConnection);
    connect(this, &Protocol_Cubiio::getFiles, worker, &ProtocolCubiioWorker::getFiles, Qt::BlockingQueuedConnection);
    workerThread->start(QThread::InheritPriority);
    return true;
}

ProtocolCubiioWorker* Protocol_Cubiio::liveWorker() const
{
    return workerThread && workerThread->isRunning() && worker && worker->connected.load() ? worker : nullptr;
}

bool Protocol_Cubiio::IsConnected() { return liveWorker() != nullptr; }
bool Protocol_Cubiio::IsBusy() { return worker && workerThread && worker->busy.load(); }

bool Protocol_Cubiio::CanSend()
{
    ProtocolCubiioWorker* w = liveWorker();
    return w && w->ready.load();
}

bool Protocol_Cubiio::IsPaused()
{
    ProtocolCubiioWorker* w = liveWorker();
    return w && w->paused.load();
}

float Protocol_Cubiio::GetJobProgress()
{
    ProtocolCubiioWorker* w = liveWorker();
    return w ? w->progress.load() : -1.0f;
}

float Protocol_Cubiio::GetJobElapsedTime() { return -1.0f; }

bool Protocol_Cubiio::GetPosition(float* x, float* y, float* z, float* a)
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w)
        return false;
    w->positionReply.flag.clear();
    emit positionDataNeeded();
    if (!waitForReply(w->positionReply.flag) || !w->positionReply.success.load())
        return false;
    const UserDevice* d = attachedDevice();
    const float width = d ? d->Width : 0.0f;
    const float height = d ? d->Height : 0.0f;
    const float headX = width - w->reportedX.load();
    const float headY = height - w->reportedY.load();
    if (x)
        *x = headX;
    if (y)
        *y = headY;
    ToolPosition position(headX, headY);
    if (z)
        position.set(ToolPosition::Z, *z);
    if (a)
        position.set(ToolPosition::A, *a);
    if (ToolState* state = toolState())
        state->updateFromStatus(position, this);
    return true;
}

bool Protocol_Cubiio::Home(float)
{
    emit homeMachine();
    return true;
}

bool Protocol_Cubiio::JogXY(float x, float y, float speed, float powerPercent, int coordinateMode)
{
    emit moveNeeded(x, y, speed, powerPercent, coordinateMode != OriginRelative);
    return true;
}

bool Protocol_Cubiio::JogZ(float, float, float, int) { return false; }

bool Protocol_Cubiio::awaitReply(ProtocolCubiioWorker::Reply& reply, void (Protocol_Cubiio::*request)())
{
    reply.flag.clear();
    emit(this->*request)();
    return waitForReply(reply.flag) && reply.success.load();
}

bool Protocol_Cubiio::Pause()
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w || !w->busy.load() || w->paused.load())
        return false;
    return awaitReply(w->pauseReply, &Protocol_Cubiio::pauseMachine);
}

bool Protocol_Cubiio::Resume()
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w || !w->busy.load() || !w->paused.load())
        return false;
    return awaitReply(w->resumeReply, &Protocol_Cubiio::resumeMachine);
}

bool Protocol_Cubiio::Stop()
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w || !w->busy.load() || !http)
        return false;
    // Shared with the answer, which may come after this wait has given up.
    const auto reply = std::make_shared<ProtocolCubiioWorker::Reply>();
    http->getAside("stop", [reply](const HttpResult& result) {
        reply->success.store(ProtocolCubiioWorker::accepted(result));
        reply->flag.set();
    });
    return waitForReply(reply->flag) && reply->success.load();
}

bool Protocol_Cubiio::acceptName(const QString& name)
{
    if (isValidControllerFileName(name))
        return true;
    reportMessage(MsgError, controllerFileNameRefusal(name));
    return false;
}

int Protocol_Cubiio::transfer(const QByteArray& data, const QByteArray& name, bool run)
{
    if (!liveWorker())
        return TransferFailed;
    emit uploadFile(name, data);
    if (!worker->uploadSucceeded) {
        reportMessage(MsgControllerError, tr("Upload failed"));
        return TransferFailed;
    }
    if (run && !RunFileByName(QString::fromLatin1(name)))
        return TransferFailed;
    return TransferOk;
}

int Protocol_Cubiio::SendJob(const QByteArray& data, int, bool) { return transfer(data, defaultJobName, true); }

int Protocol_Cubiio::UploadFile(const QByteArray& data, const QString& name, bool runAfterUpload, bool)
{
    const QString chosen = name.isEmpty() ? QString::fromLatin1(defaultJobName) : name;
    qDebug() << "UploadLaserFile" << chosen;
    if (!acceptName(chosen))
        return TransferNothingDone;
    return transfer(data, chosen.toLatin1(), runAfterUpload);
}

bool Protocol_Cubiio::RunFileByName(const QString& name)
{
    if (!liveWorker() || !acceptName(name))
        return false;
    emit executeFile(name.toLatin1());
    return worker->runSucceeded;
}

bool Protocol_Cubiio::ListFiles(QList<ControllerFileEntry>& files, bool withInfo)
{
    if (!liveWorker())
        return false;
    emit getFiles(withInfo);
    files = worker->files;
    return worker->listSucceeded;
}

bool Protocol_Cubiio::DeleteFileByName(const QString& name)
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w || !acceptName(name))
        return false;
    w->deletionReply.flag.clear();
    emit deleteFile(name.toLatin1());
    return waitForReply(w->deletionReply.flag) && w->deletionReply.success.load();
}

bool Protocol_Cubiio::DeleteAllFiles()
{
    ProtocolCubiioWorker* w = liveWorker();
    if (!w)
        return false;
    return awaitReply(w->deletionReply, &Protocol_Cubiio::deleteAllFiles);
}

bool Protocol_Cubiio::LoadRotarySettings(bool*, int*, float*, float*) { return false; }
bool Protocol_Cubiio::SaveRotarySettings(bool, int, float, float) { return false; }
bool Protocol_Cubiio::GetRotaryEnabled(bool*) { return false; }
bool Protocol_Cubiio::SetRotaryEnabled(bool) { return false; }
std::unique_ptr<Protocol_GCode_Thread> Protocol_Cubiio::CreateStreamThread() { return nullptr; }
QByteArray Protocol_Cubiio::HomeCommand() { return QByteArrayLiteral("G28\n"); }
QByteArray Protocol_Cubiio::AbortCommand() { return {}; }

QByteArray Protocol_Cubiio::LaserOnOffCommand(bool on, bool)
{
    return on ? QByteArrayLiteral("M3\n") : QByteArrayLiteral("M5\n");
}

bool Protocol_Cubiio::SupportsUserOrigin() { return false; }
bool Protocol_Cubiio::SupportsUserFinish() { return false; }
bool Protocol_Cubiio::SupportsRotary() { return false; }
bool Protocol_Cubiio::SupportsStartFromModes() { return false; }
bool Protocol_Cubiio::DefaultRelativeZOnly() { return false; }
bool Protocol_Cubiio::CanUploadFiles() { return true; }
