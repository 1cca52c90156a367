#pragma once

#include "cutsettings/CutSetting.h"

#include <QString>

// One entry of a cut library: proven settings filed by material, thickness and
// a short description. Owned by its library, which assigns the id.
class CutLibraryEntry
{
public:
    // The thickness of an entry without one (surface marking, scans).
    static constexpr float noThickness = -1.0f;

    // "material/thickness/description": how a layer names the entry it is
    // linked to. The separator is not escaped.
    QString linkPath() const;
    // "material > thickness > description" with the thickness in the control
    // display units, as the layer editors show a link.
    QString displayTitle() const;

    QString material;     // compared exactly (case-sensitive)
    QString description;
    QString noThickTitle; // takes the thickness's place when there is none
    float thickness = noThickness; // mm
    int id = 0;           // unique in the library; not stored in the file
    bool locked = false;  // only from files: applied and linked, never changed
    CutSetting settings;
};
