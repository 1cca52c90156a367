#include "workers/Qt6VisionWorker.h"

#include "workers/StallWatch.h"
#include "workers/StreamRestart.h"

#include <QCamera>
#include <QCameraFormat>
#include <QDebug>
#include <QMediaCaptureSession>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <array>

namespace {
// The toolkit's video pixel formats, by number.
constexpr std::array<const char*, 32> pixelFormatNames = {
    "Invalid", "ARGB8888", "ARGB8888_Premultiplied", "XRGB8888", "BGRA8888", "BGRA8888_Premultiplied",
    "BGRX8888", "ABGR8888", "XBGR8888", "RGBA8888", "RGBX8888", "AYUV", "AYUV_Premultiplied", "YUV420P",
    "YUV422P", "YV12", "UYVY", "YUYV", "NV12", "NV21", "IMC1", "IMC2", "IMC3", "IMC4", "Y8", "Y16", "P010",
    "P016", "SamplerExternalOES", "JPEG", "SamplerRect", "YUV420P10"};

QMap<QString, QVariant> entry(const QString& name, bool hasValue, bool hasAuto, double defaultValue, double minimum,
                              double maximum, double step, double value)
{
    return {{QStringLiteral("name"), name},       {QStringLiteral("has_value"), hasValue},
            {QStringLiteral("has_auto"), hasAuto}, {QStringLiteral("default"), defaultValue},
            {QStringLiteral("min"), minimum},      {QStringLiteral("max"), maximum},
            {QStringLiteral("step"), step},        {QStringLiteral("value"), value}};
}
} // namespace

Qt6VisionWorker::Qt6VisionWorker(const QCameraDevice& input)
    : input(input), stallWatch(new StallWatch(this)), restart(new StreamRestart(this))
{
    connect(stallWatch, &StallWatch::stalled, this, [this] {
        qDebug() << "VISION Qt6: no frame for" << stallWatch->waitMs() << "ms, the stream is lost";
        reportHealth(StreamHealth::Lost);
        restartAfterLoss(QStringLiteral("the stream stalled"));
    });
    connect(restart, &StreamRestart::due, this, &Qt6VisionWorker::restartDue);
}

void Qt6VisionWorker::restartAfterLoss(const QString& what)
{
    if (active == -1 || !camera)
        return; // frames fed without a camera of the worker's: nothing to start again
    reportHealth(StreamHealth::Lost);
    stallWatch->stop();
    camera->stop();
    const int pause = restart->schedule();
    qDebug().noquote() << "VISION Qt6:" << what << "- starting the camera again in" << pause << "ms";
}

void Qt6VisionWorker::restartDue()
{
    if (active == -1 || !camera)
        return;
    qDebug().noquote() << "VISION Qt6: starting the camera again, restart" << restart->attempts();
    stallWatch->restart(frameIntervalMs());
    camera->start();
}

Qt6VisionWorker::~Qt6VisionWorker()
{
    detachFrameReturn();
    delete sink;
    delete session;
    delete camera;
}

QString Qt6VisionWorker::pixelFormatName(int format)
{
    if (format < 0 || format >= int(pixelFormatNames.size()))
        return QStringLiteral("none");
    return QString::fromLatin1(pixelFormatNames[size_t(format)]);
}

void Qt6VisionWorker::publishModes(ModeList& list, const QList<Format>& formats)
{
    list.clear();
    for (const Format& format : formats)
        list.addMode(format.index, format.resolution, format.pixelFormat, format.maxRate, format.current);
    list.sortByArea();
}

QList<Qt6VisionWorker::Format> Qt6VisionWorker::inputFormats() const
{
    QList<Format> formats;
    const QList<QCameraFormat> videoFormats = input.videoFormats();
    const QCameraFormat present = camera ? camera->cameraFormat() : QCameraFormat();
    for (int i = 0; i < videoFormats.size(); ++i) {
        const QCameraFormat& format = videoFormats[i];
        formats.append({i, format.resolution(), pixelFormatName(int(format.pixelFormat())), format.maxFrameRate(),
                        format == present});
    }
    return formats;
}

void Qt6VisionWorker::start()
{
    qDebug() << "starting camera device";
    delete camera;
    camera = new QCamera(input);
    connect(camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString& text) {
        if (error != QCamera::NoError)
            restartAfterLoss(QStringLiteral("camera error: ") + text);
    });
    publishModes(modes, inputFormats());
    emit started(&modes);
}

void Qt6VisionWorker::stop()
{
    qDebug() << "stopping camera device";
    stopMode(active);
    stallWatch->stop();
    delete sink;
    sink = nullptr;
    delete session;
    session = nullptr;
    delete camera;
    camera = nullptr;
    emit finished();
}

void Qt6VisionWorker::startMode(int mode)
{
    const QList<QCameraFormat> formats = input.videoFormats();
    if (active != -1 || !camera || mode < 0 || mode >= formats.size())
        return;
    const QCameraFormat& format = formats[mode];
    qDebug().noquote() << "VISION Qt6: mode change" << format.resolution() << pixelFormatName(int(format.pixelFormat()))
                       << format.maxFrameRate();
    camera->setCameraFormat(format);
    if (!session) {
        session = new QMediaCaptureSession;
        session->setCamera(camera);
    }
    if (!sink) {
        sink = new QVideoSink;
        session->setVideoSink(sink);
        connect(sink, &QVideoSink::videoFrameChanged, this, &Qt6VisionWorker::frameChanged);
    }
    active = mode;
    stallWatch->restart(frameIntervalMs());
    camera->start();
}

qint64 Qt6VisionWorker::frameIntervalMs() const
{
    const QList<QCameraFormat> formats = input.videoFormats();
    const float rate = active >= 0 && active < formats.size() ? formats[active].maxFrameRate() : 0.0f;
    return rate > 0.0f ? qint64(1000.0f / rate) : 0;
}

void Qt6VisionWorker::stopMode(int mode)
{
    if (mode != active || active == -1)
        return;
    if (camera)
        camera->stop();
    active = -1;
    stallWatch->stop();
    restart->cancel();
}

void Qt6VisionWorker::frameChanged(const QVideoFrame& frame)
{
    if (!frame.isValid())
        return;
    reportHealth(StreamHealth::Live);
    restart->frameCame();
    stallWatch->restart(frameIntervalMs());
    // The copy shares the toolkit's buffer; it is converted only on demand.
    auto data = std::make_shared<VisionFrameData>(
        frame.size(), [frame](const VisionFrameData&) { return frame.toImage(); });
    emitFrame(active, VisionFrame(std::move(data)));
}

VisionCameraSettings Qt6VisionWorker::readSettings() const
{
    VisionCameraSettings settings;
    const QCamera::Features features = camera->supportedFeatures();
    const bool manualExposure = camera->isExposureModeSupported(QCamera::ExposureManual);
    const bool autoExposure = camera->isExposureModeSupported(QCamera::ExposureAuto);
    const bool exposureIsAuto = camera->exposureMode() == QCamera::ExposureAuto;
    const double exposureTime = exposureIsAuto ? camera->exposureTime() : camera->manualExposureTime();
    if (features.testFlag(QCamera::Feature::ColorTemperature)) {
        const bool manual = camera->whiteBalanceMode() == QCamera::WhiteBalanceManual;
        auto white = entry(QStringLiteral("whitebalance"),
                           camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual),
                           camera->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto), 0, 0, 10000, 100,
                           manual ? camera->colorTemperature() : 0);
        white.insert(QStringLiteral("auto"), !manual);
        settings.insert(QStringLiteral("whitebalance"), white);
    }
    if (features.testFlag(QCamera::Feature::ExposureCompensation)) {
        // The camera's own compensation; it is reported, never applied.
        auto compensation = entry(QStringLiteral("exposure compensation"), manualExposure, autoExposure, 0, -20, 20,
                                  1, camera->exposureCompensation());
        compensation.insert(QStringLiteral("auto"), exposureIsAuto);
        settings.insert(QStringLiteral("exposure compensation"), compensation);
    }
    if (features.testFlag(QCamera::Feature::IsoSensitivity))
        settings.insert(QStringLiteral("iso"), entry(QStringLiteral("iso"), manualExposure, autoExposure, 1000,
                                                     camera->minimumIsoSensitivity(),
                                                     camera->maximumIsoSensitivity(), 1, camera->isoSensitivity()));
    if (features.testFlag(QCamera::Feature::ManualExposureTime)) {
        auto exposure = entry(QStringLiteral("exposure"), manualExposure, autoExposure, 0,
                              camera->minimumExposureTime(), camera->maximumExposureTime(), 0.1, exposureTime);
        exposure.insert(QStringLiteral("auto"), exposureIsAuto);
        settings.insert(QStringLiteral("exposure"), exposure);
    }
    if (features.testFlag(QCamera::Feature::FocusDistance)) {
        auto focus = entry(QStringLiteral("focus"), true, camera->isFocusModeSupported(QCamera::FocusModeAuto), 0.5,
                           0, 1, 0.001, camera->focusDistance());
        focus.insert(QStringLiteral("auto"), camera->focusMode() == QCamera::FocusModeAuto);
        settings.insert(QStringLiteral("focus"), focus);
    }
    return settings;
}

void Qt6VisionWorker::requestSettings()
{
    if (camera)
        emit cameraSettings(readSettings());
}

void Qt6VisionWorker::updateSettings(VisionCameraSettings settings)
{
    if (!camera)
        return;
    const QString autoKey = QStringLiteral("auto");
    const QString valueKey = QStringLiteral("value");
    const auto white = settings.value(QStringLiteral("whitebalance"));
    if (white.contains(autoKey))
        camera->setWhiteBalanceMode(white[autoKey].toBool() ? QCamera::WhiteBalanceAuto : QCamera::WhiteBalanceManual);
    if (white.contains(valueKey))
        camera->setColorTemperature(int(white[valueKey].toDouble()));
    const auto exposure = settings.value(QStringLiteral("exposure"));
    if (exposure.contains(autoKey))
        camera->setExposureMode(exposure[autoKey].toBool() ? QCamera::ExposureAuto : QCamera::ExposureManual);
    if (exposure.contains(valueKey))
        camera->setManualExposureTime(exposure[valueKey].toFloat());
    const auto focus = settings.value(QStringLiteral("focus"));
    if (focus.contains(autoKey))
        camera->setFocusMode(focus[autoKey].toBool() ? QCamera::FocusModeAuto : QCamera::FocusModeManual);
    if (focus.contains(valueKey))
        camera->setFocusDistance(focus[valueKey].toFloat());
}
