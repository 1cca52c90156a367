#include "controls/VisionControl.h"

#include "cameras/VisionDevice.h"
#include "controls/CameraControlTable.h"
#include "workers/VisionWorker.h"

#include <QDebug>
#include <QMutexLocker>

namespace {

const QString valueKey = QStringLiteral("value");
const QString autoKey = QStringLiteral("auto");

int attribute(const QMap<QString, QVariant>& control, const QString& key, int fallback)
{
    return control.contains(key) ? int(control.value(key).toDouble()) : fallback;
}

} // namespace

VisionControl::VisionControl(QObject* parent) : QObject(parent)
{
    qDebug().noquote() << "[VisionControl] Created";
}

VisionControl::~VisionControl()
{
    disconnectFromStream();
    qDebug().noquote() << "[VisionControl] Destroyed";
}

bool VisionControl::connectToStream(const std::shared_ptr<VisionDevice>& target)
{
    if (!target) {
        qWarning().noquote() << "[VisionControl] connectToStream: null device";
        return false;
    }
    VisionWorker* worker = target->worker();
    if (!worker) {
        qWarning().noquote() << "[VisionControl] connectToStream: device has no worker";
        return false;
    }
    const int mode = worker->activeMode();
    if (mode < 0) {
        qWarning().noquote() << "[VisionControl] connectToStream: no active stream";
        return false;
    }
    device = target.get();
    // The worker guards its cache with its own mutex; reading it here is safe.
    const VisionCameraSettings cached = worker->modeSettings(mode);
    int count = 0;
    {
        QMutexLocker lock(&mutex);
        settings = cached;
        loadProperties(cached);
        count = int(properties.size());
    }
    qDebug().noquote() << "[VisionControl] connectToStream: loaded" << count << "properties from cache";
    if (count > 0) {
        connected = true;
        return true;
    }
    qDebug().noquote() << "[VisionControl] connectToStream: 0 properties — cache not ready or hardware unsupported";
    device.clear();
    return false;
}

void VisionControl::loadProperties(const VisionCameraSettings& map)
{
    properties.clear();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto& control = it.value();
        const int id = cameraControlId(it.key());
        if (id == unknownCameraControl || !control.value(QStringLiteral("has_value"), false).toBool())
            continue;
        properties.insert(id, {true, attribute(control, QStringLiteral("min"), 0),
                               attribute(control, QStringLiteral("max"), 100),
                               attribute(control, QStringLiteral("default"), 50),
                               control.value(QStringLiteral("has_auto"), false).toBool()});
    }
}

void VisionControl::disconnectFromStream()
{
    if (!connected)
        return;
    QList<int> ids;
    {
        QMutexLocker lock(&mutex);
        ids = properties.keys();
    }
    resetToDefaults(ids);
    device.clear();
    connected = false;
    QMutexLocker lock(&mutex);
    settings.clear();
    properties.clear();
}

QList<int> VisionControl::findProperties() const
{
    QList<int> ids;
    {
        QMutexLocker lock(&mutex);
        for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
            if (it.value().supported)
                ids.append(it.key());
    }
    qDebug().noquote() << "[VisionControl] findProperties: found" << ids.size() << "supported properties";
    return ids;
}

CameraControlProperty VisionControl::propertyInfo(int id) const
{
    QMutexLocker lock(&mutex);
    return properties.value(id);
}

bool VisionControl::isSupported(int id) const
{
    return propertyInfo(id).supported;
}

bool VisionControl::hasAuto(int id) const
{
    return propertyInfo(id).hasAuto;
}

bool VisionControl::isAuto(int id) const
{
    QMutexLocker lock(&mutex);
    return settings.value(cameraControlName(id)).value(autoKey, false).toBool();
}

int VisionControl::currentValue(int id) const
{
    const QString name = cameraControlName(id);
    if (name.isEmpty())
        return 0;
    QMutexLocker lock(&mutex);
    return int(settings.value(name).value(valueKey, 0).toDouble());
}

void VisionControl::setValue(int id, int value)
{
    const QString name = cameraControlName(id);
    if (name.isEmpty() || !connected)
        return;
    {
        QMutexLocker lock(&mutex);
        auto found = settings.find(name);
        if (found != settings.end()) {
            if (qFuzzyCompare(found->value(valueKey, 0).toDouble(), double(value)))
                return; // the camera has it already
            found->insert(valueKey, value);
        }
    }
    send({{name, {{valueKey, value}}}});
}

void VisionControl::setAuto(int id, bool on)
{
    const QString name = cameraControlName(id);
    if (name.isEmpty() || !connected)
        return;
    {
        QMutexLocker lock(&mutex);
        auto found = settings.find(name);
        if (found != settings.end())
            found->insert(autoKey, on);
    }
    if (!device)
        return;
    send({{name, {{autoKey, on}}}});
    // The automatic mode chooses its own value: read back what it chose.
    refreshSettingsFromStream({});
}

void VisionControl::applySettings(const QMap<int, SavedCameraControl>& saved)
{
    if (!connected)
        return;
    qDebug().noquote() << "[VisionControl] applySettings: applying" << saved.size() << "properties";
    VisionCameraSettings outgoing;
    {
        QMutexLocker lock(&mutex);
        for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
            const QString name = cameraControlName(it.key());
            if (name.isEmpty())
                continue;
            QMap<QString, QVariant> control;
            if (it->hasValue)
                control.insert(valueKey, it->value);
            if (properties.value(it.key()).hasAuto)
                control.insert(autoKey, it->automatic);
            if (control.isEmpty())
                continue;
            outgoing.insert(name, control);
            auto cached = settings.find(name);
            if (cached != settings.end())
                cached->insert(control);
        }
    }
    if (!outgoing.isEmpty())
        send(outgoing);
}

void VisionControl::resetToDefaults(const QList<int>& ids)
{
    if (!connected)
        return;
    qDebug().noquote() << "[VisionControl] resetToDefaults: resetting" << ids.size() << "properties";
    VisionCameraSettings outgoing;
    {
        QMutexLocker lock(&mutex);
        for (int id : ids) {
            const CameraControlProperty property = properties.value(id);
            const QString name = cameraControlName(id);
            if (!property.supported || name.isEmpty())
                continue;
            QMap<QString, QVariant> control{{valueKey, property.defaultValue}};
            if (property.hasAuto)
                control.insert(autoKey, !cameraControlRange(id).resetWithoutAuto);
            outgoing.insert(name, control);
        }
    }
    if (!outgoing.isEmpty())
        send(outgoing);
}

void VisionControl::refreshSettingsFromStream(std::function<void()> done)
{
    if (!connected || !device)
        return;
    QPointer<VisionControl> self(this);
    device->RequestSettings([self, done = std::move(done)](VisionCameraSettings fresh) {
        if (!self)
            return;
        {
            QMutexLocker lock(&self->mutex);
            self->settings = fresh;
            self->loadProperties(fresh);
        }
        emit self->hardwarePropertiesRefreshed();
        if (done)
            done();
    });
}

void VisionControl::send(const VisionCameraSettings& outgoing) const
{
    if (device)
        device->applyCameraSettings(outgoing, {});
}
