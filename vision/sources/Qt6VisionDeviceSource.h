#pragma once

#include "sources/VisionDeviceSource.h"

#include <QString>

class QMediaDevices;

// The USB camera source through the toolkit's multimedia module: one device
// and one Qt6VisionWorker per camera input ever seen, in order of discovery.
// An input that goes away makes its device unavailable; one that comes back
// makes it available again. Devices and workers are never removed.
class Qt6VisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    // Looks for the cameras once, without publishing.
    Qt6VisionDeviceSource();
    ~Qt6VisionDeviceSource() override;

    QString sourceName() const override { return QStringLiteral("Qt6"); }
    // Looks again and always publishes the list.
    void refreshDevices() override;

public slots:
    // The toolkit's video inputs changed: publishes only when the list did.
    void inputsChanged();

private:
    void scan(bool notifyWhenChanged, bool alwaysNotify);

    QMediaDevices* mediaDevices;
};
