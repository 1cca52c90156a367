#include "StoredPosition.h"

StoredPosition readStoredPositionJson(const QJsonObject& object)
{
    StoredPosition p;
    p.Name = object.value(QLatin1String("Name")).toString();
    p.XPos = static_cast<float>(object.value(QLatin1String("XPos")).toDouble(0.0));
    p.YPos = static_cast<float>(object.value(QLatin1String("YPos")).toDouble(0.0));
    p.ZPos = static_cast<float>(object.value(QLatin1String("ZPos")).toDouble(0.0));
    p.IncludeZ = object.value(QLatin1String("IncludeZ")).toBool(false);
    p.WorkpieceCoord = object.value(QLatin1String("WorkpieceCoord")).toBool(false);
    return p;
}

QJsonObject writeStoredPositionJson(const StoredPosition& p)
{
    return {{"Name", p.Name}, {"XPos", double(p.XPos)}, {"YPos", double(p.YPos)}, {"ZPos", double(p.ZPos)},
            {"IncludeZ", p.IncludeZ}, {"WorkpieceCoord", p.WorkpieceCoord}};
}
