#include "sources/HTTPVisionDeviceSource.h"

#include "base/TimeStatistics.h"
#include "cameras/VisionDevice.h"

#include <QDebug>
#include <QImage>

HTTPVisionDeviceSource::HTTPVisionDeviceSource()
{
    refreshDevices();
}

HTTPVisionDeviceSource::~HTTPVisionDeviceSource() = default;

void HTTPVisionDeviceSource::refreshDevices()
{
    QStringList names;
    for (const auto& device : devices())
        names.append(device->name());
    publish(names);
}

std::shared_ptr<VisionDevice> HTTPVisionDeviceSource::CreateHTTPCamera(const QString& id, const QString& name,
                                                                       const QString& url, const QString& format,
                                                                       float fps, int downloadLimitMb,
                                                                       Statistics statistics)
{
    return createCamera(id, name, downloadLimitMb, CreateProbeGenerator(url, format, fps), std::move(statistics),
                        frameIntervalMs(fps));
}

std::shared_ptr<VisionDevice> HTTPVisionDeviceSource::CreateHTTPCamera(const QString& id, const QString& name,
                                                                       int downloadLimitMb,
                                                                       HTTPVisionWorker::Generator generator,
                                                                       Statistics statistics)
{
    return createCamera(id, name, downloadLimitMb, std::move(generator), std::move(statistics), 0);
}

std::shared_ptr<VisionDevice> HTTPVisionDeviceSource::createCamera(const QString& id, const QString& name,
                                                                   int downloadLimitMb,
                                                                   HTTPVisionWorker::Generator generator,
                                                                   Statistics statistics, int startRetryMs)
{
    if (const auto existing = FindDevice(id)) {
        auto* worker = static_cast<HTTPVisionWorker*>(existing->worker());
        if (worker && !worker->isAvailable()) {
            worker->setAvailable(true);
            emit existing->availableChanged(true);
            refreshDevices();
        }
        return existing;
    }
    auto* worker = new HTTPVisionWorker(id, name, downloadLimitMb, std::move(generator), std::move(statistics));
    worker->setStartRetryInterval(startRetryMs);
    auto device = std::make_shared<VisionDevice>(worker, captureThread());
    device->setId(id);
    device->setName(name);
    addDevice(device);
    qDebug().noquote() << "VISION_HTTP: camera created — id=" + id;
    if (!id.isEmpty())
        refreshDevices();
    return device;
}

std::shared_ptr<VisionDevice> HTTPVisionDeviceSource::FindDevice(const QString& id) const
{
    return findDevice([&id](const VisionDevice& device) { return device.id() == id; });
}

void HTTPVisionDeviceSource::DestroyCamera(const std::shared_ptr<VisionDevice>& device)
{
    if (!device || !releaseDevice(device))
        return;
    if (!device->id().isEmpty())
        refreshDevices();
}

int HTTPVisionDeviceSource::frameIntervalMs(float rate)
{
    return rate > 0 ? int(1000.0f / rate) : 0;
}

HTTPVisionWorker::Generator HTTPVisionDeviceSource::CreateProbeGenerator(const QString& address,
                                                                         const QString& format, float rate)
{
    return [address, format, rate](HTTPVisionWorker* worker) {
        return HTTPVisionWorker::HTTPRequest(
            0, address,
            [worker, address, format, rate](const QByteArray& bytes) {
                startupHandler(worker, bytes, address, format, rate);
            },
            -1, 1);
    };
}

HTTPVisionWorker::Generator HTTPVisionDeviceSource::CreateFrameGenerator(QSize size, int interval,
                                                                         const QString& address, int mode, int parts)
{
    return [size, interval, address, mode, parts](HTTPVisionWorker* worker) {
        return HTTPVisionWorker::HTTPRequest(
            interval, address,
            [worker, size](const QByteArray& bytes) {
                worker->setLastFrame(bytes);
                worker->frameChanged(bytes, size);
            },
            mode, parts);
    };
}

void HTTPVisionDeviceSource::startupHandler(HTTPVisionWorker* worker, const QByteArray& bytes,
                                            const QString& address, const QString& format, float rate)
{
    const QImage image = QImage::fromData(bytes);
    if (!image.isNull()) {
        worker->setLastFrame(bytes);
        qDebug() << "VISION_HTTP: first image: " << image;
        worker->setModeGenerator(0, CreateFrameGenerator(image.size(), frameIntervalMs(rate), address, 0, 0));
        worker->modes().addMode(0, image.size(), format, rate, true);
    }
    worker->reportStarted();
}
