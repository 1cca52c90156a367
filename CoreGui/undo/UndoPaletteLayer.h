#pragma once

#include <functional>

// The main window's current palette layer (the layer new shapes go to), as
// the layer commands set it. The program installs its setter; without one
// the commands leave the palette alone.
void setUndoPaletteLayerSetter(std::function<void(int)> setter);
void setPaletteLayerForUndo(int index);
