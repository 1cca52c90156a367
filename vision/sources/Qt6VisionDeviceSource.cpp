#include "sources/Qt6VisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "workers/Qt6VisionWorker.h"

#include <QCameraDevice>
#include <QMediaDevices>
#include <QSet>

Qt6VisionDeviceSource::Qt6VisionDeviceSource() : mediaDevices(new QMediaDevices(this))
{
    connect(mediaDevices, &QMediaDevices::videoInputsChanged, this, &Qt6VisionDeviceSource::inputsChanged);
    scan(false, false);
}

Qt6VisionDeviceSource::~Qt6VisionDeviceSource() = default;

void Qt6VisionDeviceSource::refreshDevices()
{
    scan(false, true);
}

void Qt6VisionDeviceSource::inputsChanged()
{
    scan(true, false);
}

void Qt6VisionDeviceSource::scan(bool notifyWhenChanged, bool alwaysNotify)
{
    QSet<QString> missing(workers.keyBegin(), workers.keyEnd());
    bool changed = false;
    for (const QCameraDevice& input : QMediaDevices::videoInputs()) {
        const QString id = QString::fromUtf8(input.id());
        Qt6VisionWorker* worker = workers.value(id);
        if (!worker) {
            worker = new Qt6VisionWorker(input);
            workers.insert(id, worker);
            auto device = std::make_shared<VisionDevice>(worker, captureThread());
            device->setId(id);
            device->setName(input.description());
            addDevice(device);
            changed = true;
        } else if (!worker->isAvailable()) {
            setDeviceAvailable(id, true);
            changed = true;
        }
        missing.remove(id);
    }
    for (const QString& id : missing) {
        if (workers.value(id)->isAvailable()) {
            setDeviceAvailable(id, false);
            changed = true;
        }
    }
    if ((changed && notifyWhenChanged) || alwaysNotify)
        publishAvailable();
}

void Qt6VisionDeviceSource::setDeviceAvailable(const QString& id, bool available)
{
    workers.value(id)->setAvailable(available);
    if (const auto device = findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; }))
        emit device->availableChanged(available);
}

void Qt6VisionDeviceSource::publishAvailable()
{
    QStringList names;
    for (const auto& device : devices()) {
        if (workers.value(device->id()) && workers.value(device->id())->isAvailable())
            names.append(device->name());
    }
    publish(names);
}
