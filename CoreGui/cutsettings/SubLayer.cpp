#include "cutsettings/SubLayer.h"

#include "cutsettings/SubLayerFields.h"

bool SubLayer::differsFrom(const SubLayer& other) const
{
    if (type != other.type)
        return true;
    for (const SubLayerField& field : subLayerFields()) {
        if (fieldDiffers(field, *this, other))
            return true;
    }
    return false;
}
