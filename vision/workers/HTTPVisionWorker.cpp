#include "workers/HTTPVisionWorker.h"

#include "base/TimeStatistics.h"
#include "device/UserDeviceCamera.h"
#include "base/BoundedHttpReply.h"
#include "workers/CameraLogText.h"
#include "frames/EncodedFrame.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <algorithm>
#include <cctype>
#include <climits>
#include <utility>

HTTPVisionWorker::HTTPRequest::HTTPRequest(qint64 interval_, QString url_, DataHandler onData_, int mode_, int parts_)
    : interval(interval_), url(std::move(url_)), onData(std::move(onData_)), mode(mode_), parts(parts_)
{
}

HTTPVisionWorker::HTTPVisionWorker(QString id, QString name, int downloadLimitMb, Generator probe_,
                                   std::shared_ptr<statistics::TimeStatistics> statistics_)
    : network(new QNetworkAccessManager(this)),
      // 64-bit: a limit of 2048 MiB or more does not wrap.
      downloadLimit(qint64(std::max(downloadLimitMb, 0)) << 20),
      timer(new QTimer(this)),
      stallWatch(new StallWatch(this)),
      startDeadlineTimer(new QTimer(this)),
      cameraId(std::move(id)),
      cameraName(std::move(name)),
      probe(std::move(probe_)),
      generators(std::make_shared<QMap<int, Generator>>()),
      lastFrameReusableUntil(QDateTime::currentDateTime().addMSecs(-lastFrameReuseMs)),
      statistics(std::move(statistics_))
{
    if (statistics)
        bandwidth = statistics->AddBandwidthMetric("bandwidth/" + cameraId, "HTTP Bandwidth / " + cameraName,
                                                   QDateTime::currentMSecsSinceEpoch());
    timer->setSingleShot(true);
    // A camera's interval is a lower bound: a coarse timer may fire 5 % early.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, &HTTPVisionWorker::wait_timeout);
    connect(stallWatch, &StallWatch::stalled, this, &HTTPVisionWorker::stallTimeout);
    startDeadlineTimer->setSingleShot(true);
    connect(startDeadlineTimer, &QTimer::timeout, this, &HTTPVisionWorker::startDeadlinePassed);
}

HTTPVisionWorker::~HTTPVisionWorker()
{
    detachFrameReturn();
    qDebug().noquote() << "VISION_HTTP: destroy worker: " + cameraId;
    timer->stop();
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        delete std::exchange(reply, nullptr);
    }
    bandwidth.reset();
    statistics.reset();
    network->deleteLater();
}

void HTTPVisionWorker::setModeGenerator(int mode, Generator generator)
{
    generators->insert(mode, std::move(generator));
}

void HTTPVisionWorker::setLastFrame(const QByteArray& bytes)
{
    lastFrame = bytes;
    lastFrameReusableUntil = QDateTime::currentDateTime().addMSecs(lastFrameReuseMs);
}

void HTTPVisionWorker::reportStarted()
{
    startPending = false;
    startDeadlineTimer->stop();
    reportHealth(StreamHealth::Live);
    emit started(&modeList);
}

void HTTPVisionWorker::start()
{
    qDebug() << "VISION_HTTP: starting http camera device";
    reportHealth(StreamHealth::Live);
    modeList.clear();
    startPending = true;
    if (probe)
        enqueueRequest(probe(this));
}

void HTTPVisionWorker::cancelStart()
{
    if (!startPending)
        return; // started is on its way: the device stops the worker then
    if (reply)
        qDebug() << "VISION_HTTP: cancel http camera startup";
    abortRequests();
    startPending = false;
    startDeadlineTimer->stop();
    emit finished();
}

void HTTPVisionWorker::stop()
{
    qDebug() << "VISION_HTTP: stopping http camera device";
    stallWatch->stop();
    stopMode(active);
    abortRequests();
    startPending = false;
    startDeadlineTimer->stop();
    if (generators.use_count() == 1)
        generators->clear();
    else
        generators = std::make_shared<QMap<int, Generator>>();
    if (outstanding == 0) {
        emit finished();
        return;
    }
    qDebug() << "VISION_HTTP: some frames outstanding";
    finishPending = true;
}

void HTTPVisionWorker::accepted(void* token)
{
    VisionWorker::accepted(token);
    if (outstanding == 0 && finishPending)
        endFinishPending();
}

void HTTPVisionWorker::endFinishPending()
{
    qDebug() << "VISION_HTTP: final frame accepted";
    finishPending = false;
    emit finished();
}

void HTTPVisionWorker::requestSettings()
{
    emit cameraSettings({});
}

void HTTPVisionWorker::setPollingInterval(int msecs)
{
    pollingInterval = msecs;
    modeRequest.interval = msecs;
}

void HTTPVisionWorker::startMode(int mode)
{
    if (active != -1)
        return;
    active = mode;
    const Generator generator = generators->value(mode);
    ModeEntry* entry = modeList.at(mode);
    if (!generator || !entry)
        return;
    modeRequest = generator(this);
    modeRequest.mode = mode;
    buffer.clear();
    enqueueRequest(modeRequest);
    restartStallWatch();
    if (!lastFrame.isEmpty() && lastFrameReusableUntil > QDateTime::currentDateTime())
        frameChanged(lastFrame, entry->size);
}

void HTTPVisionWorker::stopMode(int mode)
{
    if (mode != active || mode == -1)
        return;
    abortRequests();
    stallWatch->stop();
    modeRequest = HTTPRequest(0, QString(), nullptr, -1, 1);
    active = -1;
    lastFrame.clear();
    lastFrameReusableUntil = QDateTime::currentDateTime().addMSecs(-1000);
}

void HTTPVisionWorker::frameChanged(const QByteArray& data, QSize size)
{
    frameChanged(encodedFrame(data, size));
}

void HTTPVisionWorker::frameChanged(const VisionFrame& frame)
{
    reportHealth(StreamHealth::Live);
    restartStallWatch();
    emitFrame(active, frame);
}

void HTTPVisionWorker::restartStallWatch()
{
    if (active == -1)
        return;
    stallWatch->restart(pollingInterval > 0 ? pollingInterval : modeRequest.interval);
}

void HTTPVisionWorker::stallTimeout()
{
    if (active == -1)
        return;
    qDebug() << "VISION_HTTP: no image for" << stallWatch->waitMs() << "ms, the stream is lost";
    reportHealth(StreamHealth::Lost);
    // A reply still in its header after the start deadline may never end
    // it (each byte keeps the inactivity time-out off): it goes for a new
    // request. A slower one, or one past its header, is left to deliver.
    if (!reply || inFlight.mode != active || !headersPending || sentClock.elapsed() < startDeadlineMs)
        return;
    dropReply();
    if (const Generator generator = generators->value(active))
        enqueueRequest(generator(this));
}

void HTTPVisionWorker::startDeadlinePassed()
{
    if (!startPending || !reply || inFlight.mode != -1)
        return;
    qDebug() << "VISION_HTTP: no picture within" << startDeadlineMs << "ms of the start, asking again";
    dropReply();
    reportHealth(StreamHealth::Lost);
    if (!probe)
        return;
    HTTPRequest again = probe(this);
    again.interval = startRetryMs;
    enqueueRequest(again);
}

void HTTPVisionWorker::stopForHealth(StreamHealth health, const char* logText)
{
    qDebug() << logText;
    reportHealth(health);
    stop();
}

void HTTPVisionWorker::enqueueRequest(const HTTPRequest& request)
{
    const bool wasEmpty = queue.isEmpty();
    queue.append(request);
    if (wasEmpty)
        scheduleNextRequest();
}

void HTTPVisionWorker::scheduleNextRequest()
{
    if (queue.isEmpty())
        return;
    const qint64 wait = pollingInterval > 0 ? pollingInterval : queue.first().interval;
    if (wait > 0)
        timer->start(int(std::min<qint64>(wait, INT_MAX)));
    else
        wait_timeout();
}

void HTTPVisionWorker::wait_timeout()
{
    if (!queue.isEmpty())
        executeRequest(queue.takeFirst());
}

QNetworkRequest HTTPVisionWorker::networkRequest(const QString& address) const
{
    QNetworkRequest request = limitedHttpRequest(resolveCameraHost(address), RedirectScope::SameOrigin);
    request.setTransferTimeout(requestTimeoutMs);
    return request;
}

void HTTPVisionWorker::executeRequest(const HTTPRequest& request)
{
    if (request.url.isEmpty()) {
        if (request.onData)
            request.onData({});
        scheduleNextRequest();
        return;
    }
    inFlight = request;
    buffer.clear();
    delivered = false;
    if (request.mode == -1 && startPending)
        startDeadlineTimer->start(startDeadlineMs);
    sentClock.start();
    const QNetworkRequest sent = networkRequest(request.url);
    // http and https are read here, the header bounded (BoundedHttpReply),
    // whatever login the camera asks for.
    const QString scheme = sent.url().scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        reply = new BoundedHttpReply(sent, knownChallenge, this);
    else
        reply = network->get(sent);
    // Unlimited, the network layer reads on whatever this thread does: a
    // camera that floods while the worker waits for a core fills memory
    // before the receive buffer's limits are looked at.
    limitReadAhead(*reply);
    headersPending = true;
    multipart = false;
    connect(reply, &QNetworkReply::readyRead, this, &HTTPVisionWorker::requestReadyRead);
    connect(reply, &QNetworkReply::errorOccurred, this, &HTTPVisionWorker::requestError);
    connect(reply, &QNetworkReply::finished, this, &HTTPVisionWorker::requestFinished);
}

void HTTPVisionWorker::dropReply()
{
    if (!reply)
        return;
    inFlight.mode = -1;
    inFlight.onData = nullptr;
    QNetworkReply* aborted = std::exchange(reply, nullptr);
    if (const auto* own = qobject_cast<const BoundedHttpReply*>(aborted))
        mostHeaderHeld = std::max(mostHeaderHeld.load(), qint64(own->heldHeaderBytes()));
    aborted->disconnect(this);
    aborted->abort();
    aborted->deleteLater();
    buffer.clear();
}

void HTTPVisionWorker::abortRequests()
{
    dropReply();
    timer->stop();
    queue.clear();
}

void HTTPVisionWorker::readHeaders()
{
    headersPending = false;
    const QByteArray contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const QList<QByteArray> fields = contentType.split(';');
    if (fields.first().trimmed().toLower() != "multipart/x-mixed-replace")
        return;
    multipart = true;
    QByteArray boundary;
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QByteArray field = fields[i].trimmed();
        if (field.toLower().startsWith("boundary="))
            boundary = field.mid(9).trimmed();
    }
    if (boundary.size() >= 2 && boundary.startsWith('"') && boundary.endsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    parts.reset(boundary, downloadLimit);
}

void HTTPVisionWorker::requestReadyRead()
{
    if (!reply)
        return;
    if (headersPending)
        readHeaders();
    // A body that says it is above the limit is refused before it is read.
    const QVariant stated = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!multipart && stated.isValid() && stated.toLongLong() >= downloadLimit) {
        stopForHealth(StreamHealth::TooLarge, "VISION_HTTP: download limit exceeded, stopping camera");
        return;
    }
    mostHeldByReply = std::max(mostHeldByReply.load(), reply->bytesAvailable());
    const QByteArray chunk = reply->readAll();
    buffer += chunk;
    mostBuffered = std::max(mostBuffered.load(), qint64(buffer.size()));
    if (bandwidth)
        statistics->MetricInsert(bandwidth, double(chunk.size()), QDateTime::currentMSecsSinceEpoch());
    if (buffer.size() >= downloadLimit) {
        stopForHealth(StreamHealth::TooLarge, "VISION_HTTP: download limit exceeded, stopping camera");
        return;
    }
    if (!multipart)
        return;
    const auto outcome = parts.read(buffer, [this](const QByteArray& part) { return partFinished(part); });
    if (outcome != MultipartReader::Outcome::Refused)
        return;
    if (parts.refusal() == MultipartReader::Refusal::HeaderTooLong) {
        stopForHealth(StreamHealth::Unreadable, "VISION_HTTP: a part header does not end, stopping camera");
        return;
    }
    qDebug().noquote() << "VISION_HTTP: a part of" << parts.refusedLength() << "bytes is above the download limit";
    stopForHealth(StreamHealth::TooLarge, "VISION_HTTP: download limit exceeded, stopping camera");
}

bool HTTPVisionWorker::partFinished(const QByteArray& part)
{
    delivered = true;
    if (inFlight.onData)
        inFlight.onData(part);
    if (!reply)
        return false; // the handler stopped the worker
    if (inFlight.parts > 0 && --inFlight.parts == 0) {
        buffer.clear();
        // Finishes the reply (requestFinished); the cancel is ours, not a network error.
        disconnect(reply, &QNetworkReply::errorOccurred, this, nullptr);
        reply->abort();
        return false;
    }
    return true;
}

void HTTPVisionWorker::requestError(QNetworkReply::NetworkError)
{
    if (reply)
        qDebug().noquote() << "VISION_HTTP: network error: " + errorTextForLog(reply->errorString(), reply->url());
}

void HTTPVisionWorker::requestFinished()
{
    if (!reply)
        return;
    if (headersPending)
        readHeaders();
    const QNetworkReply::NetworkError error = reply->error();
    QNetworkReply* finished = std::exchange(reply, nullptr);
    finished->deleteLater();
    if (inFlight.mode == -1)
        startDeadlineTimer->stop(); // a new attempt has a deadline of its own
    if (!multipart && error == QNetworkReply::NoError && inFlight.onData) {
        delivered = true;
        inFlight.onData(buffer);
    }
    if (noteFinishedReply(*finished, error))
        return;
    if (inFlight.mode != -1) {
        if (const Generator generator = generators->value(inFlight.mode))
            queue.append(generator(this));
    } else if (startPending && probe) {
        // The camera did not answer the start-up request: ask again later.
        HTTPRequest again = probe(this);
        again.interval = startRetryMs;
        queue.append(again);
    }
    scheduleNextRequest();
}

bool HTTPVisionWorker::noteFinishedReply(const QNetworkReply& finished, QNetworkReply::NetworkError error)
{
    const int status = finished.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto* own = qobject_cast<const BoundedHttpReply*>(&finished);
    if (own)
        mostHeaderHeld = std::max(mostHeaderHeld.load(), qint64(own->heldHeaderBytes()));
    if (own && !own->loginScheme().isEmpty() && !finished.url().userName().isEmpty()) {
        // A login by another scheme (NTLM, Negotiate) takes an exchange on one kept connection that
        // the bounded reader does not hold; the toolkit's reader would, without a bound on what the
        // camera sends. The camera's word goes to the log only as a plain name.
        const QByteArray& scheme = own->loginScheme();
        const bool plain = std::all_of(scheme.begin(), scheme.end(), [](char c) { return std::isalnum(uchar(c)) || c == '-'; });
        qDebug().noquote() << "VISION_HTTP: the camera asks for a" << (plain ? scheme : QByteArray("other")) << "login";
        stopForHealth(StreamHealth::LoginUnsupported,
                      "VISION_HTTP: only Basic and Digest logins are supported, stopping camera");
        return true;
    }
    if (own && status != 401 && !own->answeredChallenge().isEmpty())
        knownChallenge = own->answeredChallenge();
    if (status == 401 || error == QNetworkReply::AuthenticationRequiredError) {
        stopForHealth(StreamHealth::LoginRefused, "VISION_HTTP: the camera refused the login, stopping camera");
        return true;
    }
    const bool forMode = inFlight.mode != -1 && active != -1;
    if (!delivered && (forMode || (inFlight.mode == -1 && startPending)))
        reportHealth(StreamHealth::Lost);
    return false;
}
