#include "sources/HTTPVisionDeviceSource.h"

#include <QDebug>
#include <QImage>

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
