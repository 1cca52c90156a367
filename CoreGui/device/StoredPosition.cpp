#include "device/StoredPosition.h"

#include "base/JsonValueHelpers.h"

StoredPosition readStoredPositionJson(const QJsonObject& object)
{
    StoredPosition p;
    // Missing, mistyped or out-of-range values keep the defaults.
    readJsonString(object, QLatin1StringView("Name"), p.Name);
    readJsonFloat(object, QLatin1StringView("XPos"), p.XPos);
    readJsonFloat(object, QLatin1StringView("YPos"), p.YPos);
    readJsonFloat(object, QLatin1StringView("ZPos"), p.ZPos);
    readJsonBool(object, QLatin1StringView("IncludeZ"), p.IncludeZ);
    readJsonBool(object, QLatin1StringView("WorkpieceCoord"), p.WorkpieceCoord);
    return p;
}

QJsonObject writeStoredPositionJson(const StoredPosition& p)
{
    return {{"Name", p.Name}, {"XPos", double(p.XPos)}, {"YPos", double(p.YPos)}, {"ZPos", double(p.ZPos)},
            {"IncludeZ", p.IncludeZ}, {"WorkpieceCoord", p.WorkpieceCoord}};
}
