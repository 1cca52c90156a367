#pragma once

#include "base/HttpRequestLimits.h"
#include "base/TimeSeries.h"
#include "workers/MultipartReader.h"
#include "workers/StallWatch.h"
#include "workers/VisionWorker.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkReply>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace statistics {
class TimeStatistics;
}

// The capture worker of a network camera: still images fetched by GET at an
// interval, or an MJPEG stream ("multipart/x-mixed-replace") read part by
// part. Requests wait in a queue paced by a single-shot timer; each finished
// reply of a mode makes that mode's next request, so a snapshot address is
// polled and a stream is reopened when it ends. Images are not decoded here:
// a frame carries its bytes and is decoded by the first consumer that asks.
//
// Every request keeps the inactivity time-out (a camera that accepts and
// never answers fails as a network error), the same-origin redirect rule
// (a camera address may carry a login) and the network layer's read-ahead
// limit (a camera that floods while the capture thread waits is held to
// it). A start-up request that fails, or
// that has given no image by the start deadline (a camera whose reply
// header never ends keeps the inactivity time-out from firing), is sent
// again after the retry interval until it succeeds or the start is
// cancelled. A running mode that hands over no image for a while
// (StallWatch), or whose request ends without one, is reported lost
// (StreamHealth) and asked again as before, a request whose reply has not
// finished its header by the start deadline being dropped for a new one;
// the next image reports it live. A picture above the download limit, a part header that
// does not end, a login the camera refuses (401) and a login by a scheme
// other than Basic and Digest (NTLM, Negotiate) stop the worker, reported
// first: asking again would fetch the same picture or header, or offer the
// same login, for ever. http and https addresses are read by
// BoundedHttpReply (a reply header past 64 KiB ends its request at once, and
// the deadlines above drop a header that drips), whatever login the camera
// asks for. All of it runs in the capture thread.
class HTTPVisionWorker : public VisionWorker
{
    Q_OBJECT
public:
    using DataHandler = std::function<void(const QByteArray&)>;

    struct HTTPRequest {
        HTTPRequest() = default;
        HTTPRequest(qint64 interval, QString url, DataHandler onData, int mode, int parts);

        qint64 interval = 0; // ms to wait before it is sent
        QString url;         // an empty one is not sent: onData gets empty bytes
        DataHandler onData;  // each image: a whole body or one part
        int mode = -1;       // the worker mode it serves; -1 the start-up request
        int parts = 1;       // parts to take before the reply is aborted; 0 or less no limit
    };
    using Generator = std::function<HTTPRequest(HTTPVisionWorker*)>;

    static constexpr int minimumStartRetryMs = 1000;
    static constexpr int lastFrameReuseMs = 10000;
    // The start-up request must have given its image within this, and no
    // reply may take longer to end its header.
    static constexpr int defaultStartDeadlineMs = 10000;

    HTTPVisionWorker(QString id, QString name, int downloadLimitMb, Generator probe,
                     std::shared_ptr<statistics::TimeStatistics> statistics);
    ~HTTPVisionWorker() override;

    bool isAvailable() const override { return available; }
    void setAvailable(bool value) override { available = value; }
    const QString& id() const { return cameraId; }
    const QString& name() const { return cameraName; }
    ModeList& modes() { return modeList; }
    qint64 downloadLimitBytes() const { return downloadLimit; }

    // Set before the worker is started (from the thread it lives in).
    void setRequestTimeout(int ms) { requestTimeoutMs = ms; }
    // The wait before a failed start-up request is sent again: the camera's
    // frame interval, at least minimumStartRetryMs.
    void setStartRetryInterval(int ms) { startRetryMs = std::max(ms, minimumStartRetryMs); }
    void setStartDeadline(int ms) { startDeadlineMs = ms; }
    int startDeadline() const { return startDeadlineMs; }
    // The largest the receive buffer has been: what the camera made the worker hold.
    qint64 largestBuffered() const { return mostBuffered.load(); }
    // The most the reply had read ahead when the worker came to take it.
    qint64 largestReadAhead() const { return mostHeldByReply.load(); }
    // The most reply header a dropped or ended reply held (BoundedHttpReply).
    qint64 largestHeldHeader() const { return mostHeaderHeld.load(); }

    // Used by the request generators of the network camera source.
    void setModeGenerator(int mode, Generator generator);
    void setLastFrame(const QByteArray& bytes);
    // Ends the start: `started` with the modes (an empty list when the
    // start-up image did not decode).
    void reportStarted();

public slots:
    void startMode(int mode) override;
    void stopMode(int mode) override;
    void accepted(void* token) override;
    void requestSettings() override;
    void setPollingInterval(int msecs) override;
    void frameChanged(const QByteArray& data, QSize size);
    void frameChanged(const VisionFrame& frame);

protected slots:
    void start() override;
    void cancelStart() override;
    void stop() override;

private slots:
    void wait_timeout();
    void requestReadyRead();
    void requestError(QNetworkReply::NetworkError error);
    void requestFinished();
    void stallTimeout();
    void startDeadlinePassed();

private:
    void enqueueRequest(const HTTPRequest& request);
    void scheduleNextRequest();
    void executeRequest(const HTTPRequest& request);
    void abortRequests();
    void readHeaders();
    bool partFinished(const QByteArray& part);
    QNetworkRequest networkRequest(const QString& address) const;
    void endFinishPending();
    void stopForHealth(StreamHealth health, const char* logText);
    void restartStallWatch();
    // Drops the reply in flight, its buffer and its handler.
    void dropReply();
    // The reply ended without an image for its mode: the stream is lost;
    // true when the camera refused the login (the worker stopped).
    bool noteFinishedReply(const QNetworkReply& finished, QNetworkReply::NetworkError error);

    QNetworkAccessManager* network;
    QNetworkReply* reply = nullptr;
    HTTPRequest inFlight{0, QString(), nullptr, -1, 1};
    int active = -1;
    HTTPRequest modeRequest{0, QString(), nullptr, -1, 1};
    int pollingInterval = -1;
    bool headersPending = false;
    bool multipart = false;
    bool finishPending = false;
    bool startPending = false; // between start and started (or its cancel)
    MultipartReader parts;
    QByteArray buffer;
    qint64 downloadLimit;
    QList<HTTPRequest> queue;
    QTimer* timer;
    StallWatch* stallWatch;
    QTimer* startDeadlineTimer;
    bool delivered = false; // the reply in flight handed over an image
    QByteArray knownChallenge;        // the camera's login challenge last answered
    bool available = true;
    QString cameraId;
    QString cameraName;
    ModeList modeList;
    Generator probe;
    std::shared_ptr<QMap<int, Generator>> generators;
    QByteArray lastFrame;
    QDateTime lastFrameReusableUntil;
    std::shared_ptr<statistics::TimeStatistics> statistics;
    statistics::Metric bandwidth;
    int requestTimeoutMs = httpTransferTimeoutMs;
    int startRetryMs = minimumStartRetryMs;
    int startDeadlineMs = defaultStartDeadlineMs;
    std::atomic<qint64> mostBuffered{0};
    std::atomic<qint64> mostHeldByReply{0};
    std::atomic<qint64> mostHeaderHeld{0};
    QElapsedTimer sentClock; // since the request in flight was sent
};
