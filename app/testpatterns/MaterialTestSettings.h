#pragma once

class CutSetting;

// The material test's three templates: the cells' setting, the labels' and
// the border's. Made on the first opening from the vector layers 0, 1 and 2
// (the border a line), kept for the rest of the run and never saved with a
// project; the user's edits and loaded presets change them.
struct MaterialTestSettings {
    CutSetting* material = nullptr;
    CutSetting* text = nullptr;
    CutSetting* border = nullptr;
};

// The templates, made when missing; each call clears their library links and
// marks them changed. GUI thread only.
MaterialTestSettings materialTestSettings();
// Drops them (tests, shutdown); the next call makes them afresh.
void resetMaterialTestSettings();
