#pragma once

#include "sources/VisionDeviceSource.h"

#include <QString>

#include <memory>

class ScriptedVisionWorker;

// A USB camera source whose cameras come and go when the test says, as the
// toolkit's source reports them: a camera plugged in gets a device on a
// scripted worker (or its old device back, available again); one unplugged
// keeps its device, unavailable. Each change emits the device's
// availableChanged and publishes the names of the available devices, and so
// does refreshDevices. sourceName is the kind it stands for ("Qt6", "WinRT").
class FakeVisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    explicit FakeVisionDeviceSource(QString kind = QStringLiteral("Qt6"));

    QString sourceName() const override { return kind; }
    void refreshDevices() override;

    // Plugs a camera in; its device (the one it had when plugged in before).
    std::shared_ptr<VisionDevice> plugIn(const QString& id, const QString& name);
    void unplug(const QString& id);
    ScriptedVisionWorker* worker(const QString& id) const;
    int refreshCount() const { return refreshes; }

private:
    void publishAvailable();

    QString kind;
    int refreshes = 0;
};
