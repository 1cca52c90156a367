#include "FakeVisionDeviceSource.h"

#include "ScriptedVisionWorker.h"

#include "cameras/VisionDevice.h"

FakeVisionDeviceSource::FakeVisionDeviceSource(QString kind_) : kind(std::move(kind_)) {}

void FakeVisionDeviceSource::refreshDevices()
{
    ++refreshes;
    publishAvailable();
}

void FakeVisionDeviceSource::publishAvailable()
{
    QStringList names;
    for (const auto& device : devices())
        if (device->worker() && device->worker()->isAvailable())
            names.append(device->name());
    publish(names);
}

ScriptedVisionWorker* FakeVisionDeviceSource::worker(const QString& id) const
{
    const auto device = findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; });
    return device ? static_cast<ScriptedVisionWorker*>(device->worker()) : nullptr;
}

std::shared_ptr<VisionDevice> FakeVisionDeviceSource::plugIn(const QString& id, const QString& name)
{
    auto device = findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; });
    if (device) {
        worker(id)->setAvailable(true);
        emit device->availableChanged(true);
    } else {
        auto* scripted = new ScriptedVisionWorker;
        scripted->modes().addMode(0, QSize(64, 48), "YUYV", 30, true);
        device = std::make_shared<VisionDevice>(scripted, captureThread());
        device->setId(id);
        device->setName(name);
        addDevice(device);
    }
    publishAvailable();
    return device;
}

void FakeVisionDeviceSource::unplug(const QString& id)
{
    ScriptedVisionWorker* scripted = worker(id);
    if (!scripted || !scripted->isAvailable())
        return;
    scripted->setAvailable(false);
    emit findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; })->availableChanged(false);
    publishAvailable();
}
