#pragma once

class Preferences;
struct UserDevice;

// Keeps the two global layer tables (vector and image) in step with the
// preferences and the current device when a project starts or the device
// changes; the device is the current one, prefs the preferences record (none:
// nothing is done). Table entries are changed in place, never replaced: shapes, undo
// commands and open dialogs point at them. Colour layers only; the tool
// layers and the array layer keep their settings. GUI thread only.

// When the preference "LoadDefaultCutLayers" is off and the current device
// keeps its own layers ("JCZFiber"), stores copies of both tables in it; with
// notify, then asks the main window to save (settings-changed event).
void storeDeviceLayerSettings(UserDevice* device, const Preferences* prefs, bool notify);

// For a new project: with "LoadDefaultCutLayers" on, each colour layer takes
// the current device's default setting of its palette slot, or the defaults
// and its name "Cnn" when the device has none; off, restoreDeviceLayers.
// Sends the layer-list-changed event when it changed the tables.
void resetLayersForDevice(const UserDevice* device, const Preferences* prefs);

// The layers of the current device: a "JCZFiber" device's own copies where it
// has them; otherwise the tables stored in "prefs.ini". Sends the
// layer-list-changed event.
void restoreDeviceLayers(const UserDevice* device);
