#include "sources/VisionSourceList.h"

#include "cameras/VisionDevice.h"
#include "sources/VisionDeviceSource.h"

#include <utility>

VisionSourceList::VisionSourceList(QObject* parent) : QObject(parent)
{
    timer.setSingleShot(true);
    timer.setTimerType(Qt::CoarseTimer);
    timer.setInterval(delay);
    connect(&timer, &QTimer::timeout, this, &VisionSourceList::deviceChange);
}

VisionSourceList::~VisionSourceList()
{
    clear();
}

void VisionSourceList::addSource(VisionDeviceSource* source)
{
    sourceList.append(source);
    connect(source, &VisionDeviceSource::deviceList, this, &VisionSourceList::listPublished);
    listPublished();
}

void VisionSourceList::listPublished()
{
    if (!timer.isActive())
        timer.start();
}

void VisionSourceList::clear()
{
    // Taken out first: a source's destructor may publish.
    const QList<VisionDeviceSource*> taken = std::exchange(sourceList, {});
    for (VisionDeviceSource* source : taken) {
        source->disconnect(this);
        delete source;
    }
}

std::shared_ptr<VisionDevice> VisionSourceList::find(const QString& text, bool fallback,
                                                     const QString& (VisionDevice::*field)() const) const
{
    for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        if (sensitivity == Qt::CaseInsensitive && !fallback)
            break;
        for (const VisionDeviceSource* source : sourceList) {
            const auto found = source->findDevice([&](const VisionDevice& device) {
                return (device.*field)().compare(text, sensitivity) == 0;
            });
            if (found)
                return found;
        }
    }
    return {};
}

std::shared_ptr<VisionDevice> VisionSourceList::FindDeviceId(const QString& id, bool fallback) const
{
    return find(id, fallback, &VisionDevice::id);
}

std::shared_ptr<VisionDevice> VisionSourceList::FindDeviceName(const QString& name, bool fallback) const
{
    return find(name, fallback, &VisionDevice::name);
}
