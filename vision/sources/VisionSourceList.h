#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>

class VisionDevice;
class VisionDeviceSource;

// The camera service's sources, in the order added, owned. A burst of
// device lists from any of them gives one deviceChange, delay ms after the
// first (a running timer is not restarted). Lookups walk the sources in
// order and each source's devices in order. GUI thread only.
class VisionSourceList : public QObject
{
    Q_OBJECT
public:
    static constexpr int delay = 100;

    explicit VisionSourceList(QObject* parent = nullptr);
    ~VisionSourceList() override;

    // Takes the source over.
    void addSource(VisionDeviceSource* source);
    // Deletes every source and empties the list.
    void clear();
    const QList<VisionDeviceSource*>& sources() const { return sourceList; }

    // The first device whose id is id exactly; with fallback, when there is
    // none, the first whose id equals it ignoring letter case.
    std::shared_ptr<VisionDevice> FindDeviceId(const QString& id, bool fallback) const;
    // The same on the display name.
    std::shared_ptr<VisionDevice> FindDeviceName(const QString& name, bool fallback) const;

signals:
    void deviceChange();

private:
    void listPublished();
    std::shared_ptr<VisionDevice> find(const QString& text, bool fallback,
                                       const QString& (VisionDevice::*field)() const) const;

    QTimer timer;
    QList<VisionDeviceSource*> sourceList;
};
