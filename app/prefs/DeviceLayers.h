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
// keeps its own layers ("JCZFiber"), stores copies of both tables in it. True
// when the option is off for a device: its caller announces the device change
// (MachineSession::deviceChanged), so that the window saves the records.
bool storeDeviceLayerSettings(UserDevice* device, const Preferences* prefs);

// For a new project: with "LoadDefaultCutLayers" on, each colour layer takes
// the current device's default setting of its palette slot, or the defaults
// and its name "Cnn" when the device has none; off, restoreDeviceLayers.
// True when it changed the tables: its caller announces the layer list
// (ProjectSession::layerListChanged).
bool resetLayersForDevice(const UserDevice* device, const Preferences* prefs);

// The layers of the current device: a "JCZFiber" device's own copies where it
// has them; otherwise the tables stored in "prefs.ini". True when it changed
// the tables (with a device), as resetLayersForDevice.
bool restoreDeviceLayers(const UserDevice* device);
