#include "sources/RTVisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "workers/RTVisionWorker.h"

#include <QDebug>
#include <QPointer>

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

RTVisionWorker* RTVisionDeviceSource::worker(const QString& id) const
{
    const auto device = deviceById(id);
    return device ? qobject_cast<RTVisionWorker*>(device->worker()) : nullptr;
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
    QList<ListedCamera> listed;
    for (const auto& entry : list)
        listed.append({entry.value(QStringLiteral("id")).toString(), entry.value(QStringLiteral("name")).toString(),
                       [this, entry] { return new RTVisionWorker(api, entry); }});
    updateCameras(listed, publishIfChanged, alwaysPublish);
}
