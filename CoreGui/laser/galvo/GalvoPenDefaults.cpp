#include "laser/galvo/GalvoPenDefaults.h"

#include "base/IniAsJson.h"
#include "base/SaturatedCast.h"
#include "laser/galvo/GalvoConfigImport.h"

#include <QJsonObject>

namespace {

struct PenDefault {
    const char* key;    // added to the importer's values
    const char* source; // in the "Default" section
    bool integer;       // truncated toward zero, else narrowed to float
    float fallback;
};

constexpr PenDefault penDefaults[] = {
    {"Default_LaserOn_TC", "STARTTC", true, 100.0f},
    {"Default_LaserOff_TC", "LASEROFFTC", true, 100.0f},
    {"Default_End_TC", "ENDTC", true, 100.0f},
    {"Default_Polygon_TC", "POLYTC", true, 100.0f},
    {"Default_JumpSpeed", "JUMPSPEED", false, 4000.0f},
    {"Default_MinJumpDelay", "m_nMinJumpDelayTCUs", true, 100.0f},
    {"Default_MaxJumpDelay", "m_nMaxJumpDelayTCUs", true, 200.0f},
    {"Default_MaxJumpDistance", "m_dJumpLengthLimit", false, 10.0f},
};

} // namespace

bool readPenDefaults(GalvoConfigImport& importer)
{
    QJsonObject library;
    if (!readIniAsJson(importer.penDefaultsPath, library))
        return false;
    const QJsonValue section = library.value(QLatin1String("Default"));
    if (!section.isObject())
        return true;
    const QJsonObject pens = section.toObject();
    for (const PenDefault& pen : penDefaults) {
        const QJsonValue given = pens.value(QLatin1String(pen.source));
        float value = pen.fallback;
        if (given.isDouble()) {
            // Saturated: a huge number or one beyond the float range stays defined.
            value = pen.integer ? float(saturatedInt32(given.toDouble())) : saturatedFloat(given.toDouble());
        }
        importer.values.insert(QString::fromLatin1(pen.key), value);
    }
    return true;
}
