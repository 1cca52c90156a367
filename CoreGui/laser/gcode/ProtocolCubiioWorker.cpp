#include "laser/gcode/ProtocolCubiioWorker.h"

#include "laser/transport/Connection_HTTP_Sync.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QXmlStreamReader>

namespace {

constexpr int statusIntervalMs = 1000;
constexpr int progressIntervalMs = 500;

QJsonObject jsonObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

QByteArray fixed(float value, int decimals) { return QByteArray::number(double(value), 'f', decimals); }

// The fixed items of a run request: speed and power ratios of 100 %, no
// height, one repeat, no scale, rotation or offset.
QMap<QByteArray, QByteArray> runItems(const QByteArray& name)
{
    return {{"name", name},  {"rs", "100"},      {"rp", "100"},       {"height", "0"},
            {"repeat", "1"}, {"dz", "0"},        {"scale", "1"},      {"rotate", "0"},
            {"offset_x", "0"}, {"offset_y", "0"}, {"ref_x", "0"},     {"ref_y", "0"}};
}

ProtocolCubiioWorker::Getter transportGetter(Connection_HTTP_Sync* transport)
{
    if (!transport)
        return {};
    return [transport](const QByteArray& path, const QMap<QByteArray, QByteArray>& query) {
        return query.isEmpty() ? transport->syncGet(path) : transport->syncGet(path, query);
    };
}

} // namespace

ProtocolCubiioWorker::ProtocolCubiioWorker(Connection_HTTP_Sync* transport)
    : ProtocolCubiioWorker(transport, transportGetter(transport))
{
}

ProtocolCubiioWorker::ProtocolCubiioWorker(Getter get) : ProtocolCubiioWorker(nullptr, std::move(get)) {}

ProtocolCubiioWorker::ProtocolCubiioWorker(Connection_HTTP_Sync* transport, Getter get)
    : http(transport), getter(std::move(get)), statusTimer(this), progressTimer(this)
{
    qDebug() << "Worker constructor";
    statusTimer.setInterval(statusIntervalMs);
    progressTimer.setInterval(progressIntervalMs);
    connect(&statusTimer, &QTimer::timeout, this, &ProtocolCubiioWorker::fetchStatus);
    connect(&progressTimer, &QTimer::timeout, this, &ProtocolCubiioWorker::fetchProgress);
}

ProtocolCubiioWorker::~ProtocolCubiioWorker()
{
    qDebug() << "Worker destructor";
    statusTimer.stop();
    progressTimer.stop();
}

void ProtocolCubiioWorker::startPolling()
{
    statusTimer.start();
    progressTimer.start();
}

HttpResult ProtocolCubiioWorker::get(const QByteArray& path, const QMap<QByteArray, QByteArray>& query)
{
    if (!getter) {
        HttpResult none;
        none.error = QNetworkReply::ProtocolUnknownError;
        return none;
    }
    return getter(path, query);
}

bool ProtocolCubiioWorker::answered(const HttpResult& result)
{
    return result.ok() && result.status >= 200 && result.status < 300;
}

void ProtocolCubiioWorker::fetchStatus()
{
    if (shuttingDown.load()) {
        qDebug() << "Fetch Status but shutting down";
        return;
    }
    const HttpResult result = get("status");
    if (!result.ok()) {
        qDebug() << "Got an error" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(result.error);
        connected.store(false);
        ready.store(false);
        busy.store(false);
        paused.store(false);
        return;
    }
    const QJsonObject reply = jsonObject(result.body);
    const QJsonObject value = reply.value(QStringLiteral("value")).toObject();
    connected.store(reply.value(QStringLiteral("success")).toBool());
    ready.store(value.value(QStringLiteral("isReady")).toBool());
    busy.store(value.value(QStringLiteral("isBusy")).toBool());
    paused.store(value.value(QStringLiteral("isPause")).toBool());
}

void ProtocolCubiioWorker::fetchProgress()
{
    if (shuttingDown.load()) {
        qDebug() << "Fetch Progress but shutting down";
        return;
    }
    const HttpResult result = get("progress");
    float now = -1.0f;
    if (result.ok()) {
        const QJsonObject reply = jsonObject(result.body);
        const QJsonObject value = reply.value(QStringLiteral("value")).toObject();
        if (reply.value(QStringLiteral("success")).toBool() && value.value(QStringLiteral("isWorking")).toBool())
            now = float(value.value(QStringLiteral("progress")).toDouble());
    }
    progress.store(now);
}

void ProtocolCubiioWorker::fetchPosition()
{
    positionReply.flag.clear();
    const HttpResult result = get("pos");
    qDebug() << "Position" << result.body;
    const QJsonObject value = jsonObject(result.body).value(QStringLiteral("value")).toObject();
    reportedX.store(float(value.value(QStringLiteral("x")).toDouble()));
    reportedY.store(float(value.value(QStringLiteral("y")).toDouble()));
    positionReply.success.store(answered(result));
    positionReply.flag.set();
}

void ProtocolCubiioWorker::homeMachine() { get("motor-init"); }

void ProtocolCubiioWorker::move(float mmX, float mmY, float speed, float power, bool fromOrigin)
{
    // The device's axes run opposite to the workspace's.
    get(fromOrigin ? "motor-moveto" : "motor-move",
        {{"x", fixed(-mmX, 2)}, {"y", fixed(-mmY, 2)}, {"s", fixed(speed, 1)}, {"p", fixed(power, 1)}});
}

bool ProtocolCubiioWorker::accepted(const HttpResult& result)
{
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    qDebug() << document;
    return answered(result) && document.object().value(QStringLiteral("success")).toBool();
}

bool ProtocolCubiioWorker::simpleRequest(const QByteArray& path, Reply& reply)
{
    reply.flag.clear();
    const bool success = accepted(get(path));
    reply.success.store(success);
    return success;
}

// The paused flag changes only when the device accepted the request; the
// status poll brings it in line with the device in any case.
void ProtocolCubiioWorker::pauseMachine()
{
    if (simpleRequest("pause", pauseReply))
        paused.store(true);
    pauseReply.flag.set();
}

void ProtocolCubiioWorker::resumeMachine()
{
    if (simpleRequest("resume", resumeReply))
        paused.store(false);
    resumeReply.flag.set();
}

void ProtocolCubiioWorker::uploadFile(const QByteArray& filename, const QByteArray& fileData)
{
    uploadSucceeded = false;
    if (!http)
        return;
    const HttpResult result = http->syncPostFile("upload", filename, fileData);
    qDebug() << "Upload" << result.body;
    uploadSucceeded = answered(result);
}

void ProtocolCubiioWorker::executeFile(const QByteArray& filename)
{
    const HttpResult result = get("g-v", runItems(filename));
    qDebug() << "ExecuteLaserFile" << result.body;
    runSucceeded = answered(result);
}

void ProtocolCubiioWorker::deleteFile(const QByteArray& filename)
{
    deletionReply.flag.clear();
    const HttpResult result = get("delete-uploads", {{"file", filename}});
    qDebug() << "Deletion" << filename << result.body;
    deletionReply.success.store(answered(result));
    deletionReply.flag.set();
}

void ProtocolCubiioWorker::deleteAllFiles()
{
    deletionReply.flag.clear();
    const HttpResult result = get("delete-uploads");
    qDebug() << "Deletion all" << result.body;
    deletionReply.success.store(answered(result));
    deletionReply.flag.set();
}

void ProtocolCubiioWorker::getFiles(bool)
{
    const HttpResult result = get("list-uploads");
    qDebug() << "List Uploads:" << result.body;
    files.clear();
    listSucceeded = false;
    if (answered(result))
        parseFileList(result.body);
}

// Two answer forms: an HTML list (<ul><li>name</li>...</ul>) or a JSON object
// whose "value" holds the names ("msgCode" alone: 0 is an empty list).
void ProtocolCubiioWorker::parseFileList(const QByteArray& body)
{
    if (body.startsWith('<')) {
        QXmlStreamReader xml(body);
        bool inList = false;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (!inList) {
                if (xml.name() != QLatin1String("ul"))
                    return;
                inList = true;
                listSucceeded = true;
            } else if (xml.name() == QLatin1String("li")) {
                files.append({xml.readElementText(QXmlStreamReader::IncludeChildElements).toUtf8(), {}});
            }
        }
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return;
    const QJsonObject reply = document.object();
    if (!reply.contains(QStringLiteral("value"))) {
        if (reply.contains(QStringLiteral("msgCode")))
            listSucceeded = reply.value(QStringLiteral("msgCode")).toInt(-1) == 0;
        return;
    }
    for (const QJsonValue& entry : reply.value(QStringLiteral("value")).toArray())
        files.append({entry.toString().toUtf8(), {}});
    listSucceeded = true;
}
