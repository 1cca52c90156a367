#include "prefs/DeviceLayers.h"

#include "prefs/Preferences.h"
#include "prefs/PreferenceFiles.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"

#include <QHash>

namespace {

// The device kind that keeps its own copies of the layer tables.
const QString ownLayersKind = QStringLiteral("JCZFiber");

using LayerLookup = QHash<int, const CutSetting*>;

int paletteSlot(const CutSetting& setting)
{
    return setting.layer ? setting.layer->index : -1;
}

// Palette slot -> stored setting.
LayerLookup bySlot(const CutSettingList& stored)
{
    LayerLookup lookup;
    for (const std::shared_ptr<CutSetting>& setting : stored) {
        if (setting)
            lookup.insert(paletteSlot(*setting), setting.get());
    }
    return lookup;
}

bool isColourLayer(const CutSetting& setting)
{
    const int slot = paletteSlot(setting);
    return !setting.IsTool() && slot >= 0 && slot < colourLayerCount;
}

void resetToDefaults(CutSetting& entry, bool image)
{
    entry.CopyFields(CutSetting(), -1);
    entry.name = QStringLiteral("C%1").arg(paletteSlot(entry), 2, 10, QLatin1Char('0'));
    if (image)
        entry.Params().type = CutType_Image;
}

// Every colour layer takes its stored setting; without one it is reset when
// resetMissing is set, else left as it is.
void applyStored(const QList<CutSetting*>& table, const LayerLookup& lookup, bool image, bool resetMissing)
{
    for (CutSetting* entry : table) {
        if (!entry || !isColourLayer(*entry))
            continue;
        // Assign takes the values, name and priority; the entry keeps its palette slot.
        if (const CutSetting* stored = lookup.value(paletteSlot(*entry)))
            entry->Assign(*stored);
        else if (resetMissing)
            resetToDefaults(*entry, image);
    }
}

bool keepsOwnLayers(const UserDevice& device)
{
    return device.Name == ownLayersKind;
}

} // namespace

bool storeDeviceLayerSettings(UserDevice* device, const Preferences* prefs)
{
    if (!device || !prefs || prefs->LoadDefaultCutLayers)
        return false;
    if (keepsOwnLayers(*device)) {
        device->setLayerTables(layerSettings(), false);
        device->setLayerTables(imageLayerSettings(), true);
    }
    return true;
}

bool resetLayersForDevice(const UserDevice* device, const Preferences* prefs)
{
    if (!prefs)
        return false;
    if (!prefs->LoadDefaultCutLayers)
        return restoreDeviceLayers(device);
    if (!device)
        return false;
    applyStored(layerSettings(), bySlot(device->DefaultCutList), false, true);
    applyStored(imageLayerSettings(), bySlot(device->DefaultImageCutList), true, true);
    return true;
}

bool restoreDeviceLayers(const UserDevice* device)
{
    if (!device)
        return false;
    if (!keepsOwnLayers(*device) || (device->CutList.isEmpty() && device->ImageCutList.isEmpty())) {
        // Reading the document fills the global tables in place; the rest of
        // the scratch record is dropped.
        Preferences scratch;
        scratch.load(preferencesFilePath());
    } else {
        applyStored(layerSettings(), bySlot(device->CutList), false, false);
        applyStored(imageLayerSettings(), bySlot(device->ImageCutList), true, false);
    }
    return true;
}
