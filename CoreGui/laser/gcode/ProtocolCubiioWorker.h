#pragma once

#include "base/ReplyFlag.h"
#include "laser/framework/ControllerFileEntry.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>

class Connection_HTTP_Sync;
struct HttpResult;

// The half of the Cubiio driver that talks to the device over HTTP. It lives
// in the driver's worker thread, polls status (1 s) and job progress (0.5 s)
// and performs one blocking request per slot call.
//
// The driver reads the status flags and the progress without locks (atomics);
// every result the driver waits for is written before its reply flag is set.
// Results of the blocking calls (upload, run, list) are read only after the
// blocking queued call has returned.
class ProtocolCubiioWorker : public QObject
{
    Q_OBJECT

public:
    // One request kind the driver waits for: its flag and its outcome.
    struct Reply {
        ReplyFlag flag;
        std::atomic<bool> success{false};
    };

    // The GET of a path on the device and its result, as the transport performs it.
    using Getter = std::function<HttpResult(const QByteArray& path, const QMap<QByteArray, QByteArray>& query)>;

    explicit ProtocolCubiioWorker(Connection_HTTP_Sync* transport);
    // A worker whose GETs are answered by get, without a transport (uploads
    // fail): it reads the answers as the device's.
    explicit ProtocolCubiioWorker(Getter get);
    ~ProtocolCubiioWorker() override;

    // The device took a command: a 2xx answer whose JSON says "success": true.
    static bool accepted(const HttpResult& result);

    std::atomic<bool> connected{false};
    std::atomic<bool> ready{false};
    std::atomic<bool> busy{false};
    std::atomic<bool> paused{false};
    std::atomic<float> progress{-1.0f};
    // Set by the driver before it stops the thread: the pollers then skip.
    std::atomic<bool> shuttingDown{false};

    Reply positionReply;
    Reply pauseReply;
    Reply resumeReply;
    Reply deletionReply;
    std::atomic<float> reportedX{0.0f};
    std::atomic<float> reportedY{0.0f};

    // Outcomes of the blocking calls.
    bool uploadSucceeded = false;
    bool runSucceeded = false;
    QList<ControllerFileEntry> files;
    bool listSucceeded = false;

public slots:
    // Starts the pollers; called when the worker's thread has started.
    void startPolling();
    void fetchPosition();
    void homeMachine();
    void move(float mmX, float mmY, float speed, float power, bool fromOrigin);
    void pauseMachine();
    void resumeMachine();
    void uploadFile(const QByteArray& filename, const QByteArray& fileData);
    void executeFile(const QByteArray& filename);
    void deleteFile(const QByteArray& filename);
    void deleteAllFiles();
    void getFiles(bool getExtraInfo);
    void fetchStatus();
    void fetchProgress();

private:
    ProtocolCubiioWorker(Connection_HTTP_Sync* transport, Getter get);
    HttpResult get(const QByteArray& path, const QMap<QByteArray, QByteArray>& query = {});
    // The request went through and the device answered with a 2xx status.
    static bool answered(const HttpResult& result);
    // Pause and resume: the "success" of the reply, stored in reply.
    bool simpleRequest(const QByteArray& path, Reply& reply);
    void parseFileList(const QByteArray& body);

    Connection_HTTP_Sync* const http; // the driver's transport; not owned
    const Getter getter;              // hook-given: the transport's GET, with the constructor
    QTimer statusTimer;
    QTimer progressTimer;
};
