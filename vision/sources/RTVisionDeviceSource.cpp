#include "sources/RTVisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "workers/RTVisionWorker.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

RTVisionDeviceSource::RTVisionDeviceSource(std::shared_ptr<RTVisionAPI> api_) : api(std::move(api_))
{
    // Called on the observers' thread while the source lives (its destructor joins that thread).
    api->RT_startDeviceObservers([guard = QPointer(this), self = this](const QString& id, bool present) {
        QMetaObject::invokeMethod(
            self,
            [guard, id, present] {
                if (guard)
                    guard->groupChanged(id, present);
            },
            Qt::QueuedConnection);
    });
}

RTVisionDeviceSource::~RTVisionDeviceSource()
{
    api->RT_stopDeviceObservers();
}

void RTVisionDeviceSource::refreshDevices()
{
    newDevices(false, true);
}

void RTVisionDeviceSource::groupChanged(QString id, bool present)
{
    qDebug().noquote() << "VISION_WINRT: source group change" << id << present;
    newDevices(true, false);
}

void RTVisionDeviceSource::newDevices(bool publishIfChanged, bool alwaysPublish)
{
    api->RT_enumerateDevices([guard = QPointer(this), publishIfChanged, alwaysPublish](const RTVisionAPI::EntryList& list) {
        if (guard)
            guard->updateDevices(list, publishIfChanged, alwaysPublish);
    });
}

void RTVisionDeviceSource::updateDevices(const RTVisionAPI::EntryList& list, bool publishIfChanged,
                                         bool alwaysPublish)
{
    QSet<QString> missing(workers.keyBegin(), workers.keyEnd());
    bool changed = false;
    for (const auto& entry : list) {
        const QString id = entry.value(QStringLiteral("id")).toString();
        RTVisionWorker* worker = workers.value(id);
        if (!worker) {
            worker = new RTVisionWorker(api, entry);
            workers.insert(id, worker);
            auto device = std::make_shared<VisionDevice>(worker, captureThread());
            device->setId(id);
            device->setName(worker->deviceName());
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
    if ((changed && publishIfChanged) || alwaysPublish)
        publishAvailable();
}

void RTVisionDeviceSource::setDeviceAvailable(const QString& id, bool available)
{
    workers.value(id)->setAvailable(available);
    if (const auto device = findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; }))
        emit device->availableChanged(available);
}

void RTVisionDeviceSource::publishAvailable()
{
    QStringList names;
    for (const auto& device : devices()) {
        if (workers.value(device->id()) && workers.value(device->id())->isAvailable())
            names.append(device->name());
    }
    publish(names);
}
