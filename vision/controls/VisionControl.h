#pragma once

#include "device/UserDeviceCameraCalibration.h"
#include "values/VisionCameraSettings.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class VisionDevice;

// One control the camera reported.
struct CameraControlProperty {
    bool supported = false;
    int minimum = 0;
    int maximum = 100;
    int defaultValue = 50;
    bool hasAuto = false;
};

// The hardware controls of the camera behind one USB stream, for the
// settings panels: bound to a device whose worker caches its running mode's
// controls (connectToStream), it reads them from that cache and sends every
// change through the device. Closing the set returns the camera's controls
// to their defaults. GUI thread only; the mutex guards the cache and the
// properties because refresh answers are copied in while panels read them.
// Held by shared pointer.
class VisionControl : public QObject
{
    Q_OBJECT
public:
    explicit VisionControl(QObject* parent = nullptr);
    ~VisionControl() override;

    // Binds to the device when its worker has a running mode with at least
    // one supported control; false (with a warning) otherwise.
    bool connectToStream(const std::shared_ptr<VisionDevice>& device);
    void disconnectFromStream();
    bool isConnected() const { return connected; }

    // The supported control ids, ascending.
    QList<int> findProperties() const;
    CameraControlProperty propertyInfo(int id) const;
    bool isSupported(int id) const;
    bool hasAuto(int id) const;
    bool isAuto(int id) const;
    int currentValue(int id) const;

    void setValue(int id, int value);
    void setAuto(int id, bool on);
    void applySettings(const QMap<int, SavedCameraControl>& saved);
    void resetToDefaults(const QList<int>& ids);
    // Reads the camera's controls again; done runs when they have arrived
    // (never when the set is unbound or the device not running).
    void refreshSettingsFromStream(std::function<void()> done);

signals:
    void hardwarePropertiesRefreshed();

private:
    void loadProperties(const VisionCameraSettings& settings); // under the mutex
    void send(const VisionCameraSettings& settings) const;

    bool connected = false;
    QPointer<VisionDevice> device;
    mutable QMutex mutex;
    VisionCameraSettings settings;
    QMap<int, CameraControlProperty> properties;
};
