#include "laser/gcode/CustomGCodeProfiles.h"

CustomGCodeCommProfile CustomGCodeProfiles::profileFor(int dialect) const
{
    if (const auto it = commTable.constFind(dialect); it != commTable.cend())
        return *it;
    if (const auto base = commTable.constFind(0); base != commTable.cend())
        return *base;
    CustomGCodeCommProfile fallback;
    fallback.AllowComms = true;
    return fallback;
}
