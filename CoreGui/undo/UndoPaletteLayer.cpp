#include "undo/UndoPaletteLayer.h"
#include "base/SeamRegistry.h"

namespace {

std::function<void(int)>& paletteLayerSetter()
{
    static std::function<void(int)> setter;
    return setter;
}

} // namespace

const SeamRegistration paletteLayerSeam("setUndoPaletteLayerSetter", [] { return bool(paletteLayerSetter()); });

void setUndoPaletteLayerSetter(std::function<void(int)> setter)
{
    paletteLayerSetter() = std::move(setter);
}

void setPaletteLayerForUndo(int index)
{
    if (paletteLayerSetter())
        paletteLayerSetter()(index);
}
