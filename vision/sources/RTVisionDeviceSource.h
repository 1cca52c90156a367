#pragma once

#include "capture/RTVisionAPI.h"
#include "sources/VisionDeviceSource.h"

#include <QString>

#include <memory>

class RTVisionWorker;

// The USB camera source through the media-capture operations: one device
// and one RTVisionWorker per camera ever listed, all on the source's one
// capture thread. A camera that leaves keeps its device and worker, marked
// unavailable; one that comes back is available again on them.
//
// The device observers start with the source and tell it of every camera
// plugged in or out; each event and each device list reaches the source by
// a queued call through a guarded pointer, so a late list or event never
// reaches a destroyed source. The destructor stops the observers (joining
// their thread) before anything of the source goes.
class RTVisionDeviceSource : public VisionDeviceSource
{
    Q_OBJECT
public:
    explicit RTVisionDeviceSource(std::shared_ptr<RTVisionAPI> api);
    ~RTVisionDeviceSource() override;

    QString sourceName() const override { return QStringLiteral("WinRT"); }
    // Lists the cameras again and always publishes the list.
    void refreshDevices() override;
    RTVisionWorker* worker(const QString& id) const;

public slots:
    // A camera came, changed or went: lists again, publishing only a change.
    void groupChanged(QString id, bool present);

private:
    void newDevices(bool publishIfChanged, bool alwaysPublish);
    void updateDevices(const RTVisionAPI::EntryList& list, bool publishIfChanged, bool alwaysPublish);

    std::shared_ptr<RTVisionAPI> api;
};
