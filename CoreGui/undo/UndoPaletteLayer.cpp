#include "undo/UndoPaletteLayer.h"

namespace {

std::function<void(int)>& paletteLayerSetter()
{
    static std::function<void(int)> setter;
    return setter;
}

} // namespace

void setUndoPaletteLayerSetter(std::function<void(int)> setter)
{
    paletteLayerSetter() = std::move(setter);
}

void setPaletteLayerForUndo(int index)
{
    if (paletteLayerSetter())
        paletteLayerSetter()(index);
}
