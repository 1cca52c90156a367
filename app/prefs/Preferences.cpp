#include "prefs/Preferences.h"

#include "context/MachineSession.h"

#include "base/SeamRegistry.h"

#include "prefs/PreferenceFields.h"
#include "prefs/PreferencesProjectStore.h"

#include "AppStartupRecord.h"
#include "base/RenderPreferences.h"
#include "device/UserDevice.h"
#include "geometry/OutputTolerance.h"
#include "image/ImageCache.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/transport/SerialPortExclusions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>

#include <algorithm>
#include <cmath>

namespace {

Preferences* g_preferences = nullptr;
const SeamRegistration preferencesSeam("setGlobalPreferences", [] { return g_preferences != nullptr; });

bool inputWritesRightToLeft()
{
    return qGuiApp && QGuiApplication::inputMethod()->inputDirection() == Qt::RightToLeft;
}

// The ranges the settings dialog offers: a file edited to 0 or a negative
// tolerance must not make curve flattening run without end.
constexpr float minOutputTolerance = 0.005f;
constexpr float maxOutputTolerance = 0.5f;
constexpr float minDisplayTolerance = 0.5f;
constexpr float maxDisplayTolerance = 2.0f;

float usableTolerance(float value, float low, float high, float fallback)
{
    return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

void uninstallCoreSeams()
{
    setProjectPreferences(nullptr);
    setSerialPortExclusions(nullptr);
}

} // namespace

Preferences::Preferences()
    : exclusions(std::make_unique<SerialPortExclusions>()),
      projectStore(std::make_unique<PreferencesProjectStore>(*this)),
      programMachine(std::make_unique<MachineSession>())
{
    EnableRTL = inputWritesRightToLeft();
    systemThemeName = QCoreApplication::translate("Preferences", "System Theme",
                                                  "Match Operating System color theme / palette");
    ThemeName = systemThemeName;
}

Preferences::~Preferences()
{
    if (g_preferences == this)
        setGlobalPreferences(nullptr);
    clearDevices();
}

Preferences& Preferences::operator=(const Preferences& source)
{
    if (&source == this)
        return *this;
    for (const PreferenceField& field : preferenceFields()) {
        if (field.rule == PreferenceField::DragHandle && !source.SaveDragHandleStates)
            continue;
        std::visit([&](auto member) { this->*member = source.*member; }, field.member);
    }
    MaterialLibraries = source.MaterialLibraries;
    RecentFiles = source.RecentFiles;
    RecentTemplates = source.RecentTemplates;
    ArtLibraries = source.ArtLibraries;
    setSerialPortExcludes(source.serialPortExcludes());
    WindowState = source.WindowState;
    FontFavorites = source.FontFavorites;
    FontRecents = source.FontRecents;
    FontsHidden = source.FontsHidden;
    Misc = source.Misc;
    currentUnits = source.currentUnits;
    currentControlUnits = source.currentControlUnits;
    clearDevices();
    copyDevicesFrom(source.DeviceList);
    if (g_preferences == this)
        applyToCore();
    return *this;
}

bool Preferences::concerns(const QString& changedKey, QLatin1StringView key)
{
    return changedKey.isEmpty() || changedKey == key;
}

void Preferences::clearDevices()
{
    AppStartupRecord* record = existingAppStartupRecord();
    if (record && DeviceList.contains(record->device))
        record->device = nullptr;
    qDeleteAll(DeviceList);
    DeviceList.clear();
}

void Preferences::copyDevicesFrom(const QList<UserDevice*>& devices)
{
    for (const UserDevice* device : devices) {
        if (device)
            DeviceList.append(new UserDevice(*device));
    }
}

bool Preferences::mirrorX() const
{
    return deviceMirrorX();
}

bool Preferences::mirrorY() const
{
    return deviceMirrorY();
}

void Preferences::setMirror(bool x, bool y)
{
    setDeviceMirror(x, y);
}

QStringList Preferences::serialPortExcludes() const
{
    return exclusions->excludedPorts();
}

void Preferences::setSerialPortExcludes(const QStringList& names)
{
    exclusions->setExcludedPorts(names);
}

void Preferences::applyToCore()
{
    // Only the global record: the seams must never point at a temporary.
    if (g_preferences != this)
        return;
    setOutputTolerance(usableTolerance(OutputTolerance, minOutputTolerance, maxOutputTolerance, 0.05f));
    setDisplayTolerance(usableTolerance(DisplayTolerance, minDisplayTolerance, maxDisplayTolerance, 1.0f));
    setReducedMotion(ReduceMotion);
    setImageSharingEnabled(imageCacheEnabled);
    setSerialPortExclusions(exclusions.get());
    setProjectPreferences(projectStore.get());
    setFailedTransferSoundEnabled(PlayFailedTransferSound);
}

Preferences* globalPreferences()
{
    return g_preferences;
}

void setGlobalPreferences(Preferences* preferences)
{
    if (g_preferences && g_preferences != preferences)
        uninstallCoreSeams();
    g_preferences = preferences;
    if (preferences)
        preferences->applyToCore();
}
