#include "sources/Qt6VisionDeviceSource.h"

#include "workers/Qt6VisionWorker.h"

#include <QCameraDevice>
#include <QMediaDevices>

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
    QList<ListedCamera> listed;
    for (const QCameraDevice& input : QMediaDevices::videoInputs())
        listed.append({QString::fromUtf8(input.id()), input.description(), [input] { return new Qt6VisionWorker(input); }});
    updateCameras(listed, notifyWhenChanged, alwaysNotify);
}
