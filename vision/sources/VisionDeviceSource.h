#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class VisionDevice;
class VisionWorker;

// What finds the cameras of one kind and keeps one device per camera, in the
// order found. Every worker of a source runs in the source's one capture
// thread, made and started with the source. Lives on the GUI thread.
//
// The destructor retires every device's worker (it is destroyed in the
// capture thread, also when a device outlives its source), then quits the
// thread and waits for it, at most captureThreadJoinMs: a thread that ends
// in time never runs past its source, and one stuck in a worker's call is
// left running (logged) rather than holding the program at its end.
class VisionDeviceSource : public QObject
{
    Q_OBJECT
public:
    using DeviceTest = std::function<bool(const VisionDevice&)>;

    static constexpr int captureThreadJoinMs = 1000;

    explicit VisionDeviceSource(QObject* parent = nullptr);
    ~VisionDeviceSource() override;

    // "HTTP", "Qt6" or "WinRT".
    virtual QString sourceName() const = 0;
    // Looks for the cameras again and publishes the list.
    virtual void refreshDevices() = 0;

    const QList<std::shared_ptr<VisionDevice>>& devices() const { return deviceList_; }
    const QStringList& publishedNames() const { return names; }
    // The first device that passes the test; empty when none does.
    std::shared_ptr<VisionDevice> findDevice(const DeviceTest& test) const;
    QThread* captureThread() const { return thread; }

signals:
    void deviceChange();
    // The names of the devices as last published; index is always -1.
    void deviceList(VisionDeviceSource* source, QStringList names, int index);

protected:
    void addDevice(const std::shared_ptr<VisionDevice>& device);
    // Takes the first entry that is this device out and stops the device; the
    // source keeps it until the stop has finished (or until the source goes,
    // which retires its worker). False when it was not in the list.
    bool releaseDevice(const std::shared_ptr<VisionDevice>& device);
    // Stores the names and emits deviceList with them.
    void publish(const QStringList& published);

    // A USB camera as the platform lists it now, and how to make its worker.
    struct ListedCamera {
        QString id;
        QString name;
        std::function<VisionWorker*()> makeWorker;
    };
    // Brings the devices in line with the cameras listed: a new id gets a
    // device on a new worker; a known one that was gone becomes available
    // again, a known one not listed unavailable (each with availableChanged).
    // Devices and workers are never removed. Publishes the names of the
    // available devices when something changed and publishIfChanged is set,
    // or when alwaysPublish is.
    void updateCameras(const QList<ListedCamera>& listed, bool publishIfChanged, bool alwaysPublish);
    std::shared_ptr<VisionDevice> deviceById(const QString& id) const;

private:
    void retire(const std::shared_ptr<VisionDevice>& device);

    QList<std::shared_ptr<VisionDevice>> deviceList_;
    QList<std::shared_ptr<VisionDevice>> stopping; // released, until their stop has finished
    QStringList names;
    QThread* thread;
};
