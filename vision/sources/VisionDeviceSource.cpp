#include "sources/VisionDeviceSource.h"

#include "cameras/VisionDevice.h"
#include "workers/VisionWorker.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <utility>

VisionDeviceSource::VisionDeviceSource(QObject* parent) : QObject(parent), thread(new QThread)
{
    thread->setObjectName(QStringLiteral("camera capture"));
    thread->start(QThread::InheritPriority);
}

VisionDeviceSource::~VisionDeviceSource()
{
    // Each retired worker's destroy is queued to the capture thread before the
    // quit below, so the thread runs them (and the deletions they schedule,
    // which a finishing thread still carries out) before it ends.
    for (const auto& device : std::exchange(deviceList_, {}))
        retire(device);
    for (const auto& device : std::exchange(stopping, {}))
        retire(device);
    auto* last = new QObject;
    last->moveToThread(thread);
    QMetaObject::invokeMethod(
        last,
        [last] {
            delete last;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A worker stuck in a call of its own must not hold the program at its
    // end: after the limit the thread is left to the process's exit.
    QElapsedTimer joining;
    joining.start();
    if (!thread->wait(QDeadlineTimer(captureThreadJoinMs))) {
        qWarning().noquote() << "VISION: the camera capture thread did not end within" << captureThreadJoinMs
                             << "ms; it is left running";
        // Freed on the GUI thread should it end while the program runs on.
        connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        if (!thread->isFinished())
            return;
    } else {
        qDebug().noquote() << "VISION: the camera capture thread ended after" << joining.elapsed() << "ms";
    }
    delete thread;
}

void VisionDeviceSource::retire(const std::shared_ptr<VisionDevice>& device)
{
    // A worker never started was never moved to the capture thread: it goes
    // here and now.
    VisionWorker* worker = device->retireWorker();
    if (worker && worker->thread() == thread)
        QMetaObject::invokeMethod(worker, "destroy", Qt::QueuedConnection);
    else
        delete worker;
}

std::shared_ptr<VisionDevice> VisionDeviceSource::findDevice(const DeviceTest& test) const
{
    for (const auto& device : deviceList_)
        if (test(*device))
            return device;
    return {};
}

void VisionDeviceSource::addDevice(const std::shared_ptr<VisionDevice>& device)
{
    deviceList_.append(device);
}

bool VisionDeviceSource::releaseDevice(const std::shared_ptr<VisionDevice>& device)
{
    if (!deviceList_.removeOne(device))
        return false;
    stopping.append(device);
    device->stop([source = QPointer(this), weak = std::weak_ptr(device)] {
        if (source)
            source->stopping.removeOne(weak.lock());
    });
    return true;
}

void VisionDeviceSource::publish(const QStringList& published)
{
    names = published;
    emit deviceList(this, names, -1);
}

std::shared_ptr<VisionDevice> VisionDeviceSource::deviceById(const QString& id) const
{
    return findDevice([&id](const VisionDevice& candidate) { return candidate.id() == id; });
}

void VisionDeviceSource::updateCameras(const QList<ListedCamera>& listed, bool publishIfChanged, bool alwaysPublish)
{
    QSet<QString> missing;
    for (const auto& device : deviceList_)
        missing.insert(device->id());
    bool changed = false;
    const auto setAvailable = [&changed](VisionDevice& device, bool available) {
        device.worker()->setAvailable(available);
        emit device.availableChanged(available);
        changed = true;
    };
    for (const ListedCamera& camera : listed) {
        const auto device = deviceById(camera.id);
        if (!device) {
            auto made = std::make_shared<VisionDevice>(camera.makeWorker(), thread);
            made->setId(camera.id);
            made->setName(camera.name);
            addDevice(made);
            changed = true;
        } else if (device->worker() && !device->worker()->isAvailable()) {
            setAvailable(*device, true);
        }
        missing.remove(camera.id);
    }
    for (const QString& id : missing) {
        const auto device = deviceById(id);
        if (device->worker() && device->worker()->isAvailable())
            setAvailable(*device, false);
    }
    if (!(changed && publishIfChanged) && !alwaysPublish)
        return;
    QStringList names;
    for (const auto& device : deviceList_)
        if (device->worker() && device->worker()->isAvailable())
            names.append(device->name());
    publish(names);
}
