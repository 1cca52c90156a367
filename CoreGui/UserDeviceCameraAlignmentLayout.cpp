#include "UserDeviceCameraAlignmentLayout.h"

#include "CameraTypes.h"

#include <QJsonArray>

namespace {
// An array of exactly two numbers, else false.
bool readPair(const QJsonObject& object, const char* key, double& a, double& b)
{
    const QJsonArray array = object.value(QLatin1String(key)).toArray();
    if (array.size() != 2 || !array[0].isDouble() || !array[1].isDouble())
        return false;
    a = array[0].toDouble();
    b = array[1].toDouble();
    return true;
}
} // namespace

void UserDeviceCameraAlignmentLayout::reset()
{
    json = QJsonObject();
    ZoneSize = {260.0, 200.0};
    ZoneOffset = {0.0, 0.0};
    TagSize = 30.0f;
    TextSize = 15.0f;
    Reason = 0;
}

void UserDeviceCameraAlignmentLayout::setLayoutType(int type)
{
    LayoutType = type;
    json.insert(QLatin1String("LayoutType"), type);
}

void UserDeviceCameraAlignmentLayout::setMountType(int mount)
{
    MountType = mount;
    json.insert(QLatin1String("MountType"), mountTypeId(mount));
}

void UserDeviceCameraAlignmentLayout::setTagSize(float size)
{
    TagSize = size;
    json.insert(QLatin1String("TagSize"), double(size));
}

void UserDeviceCameraAlignmentLayout::setZoneSize(double width, double height)
{
    ZoneSize = {width, height};
    json.insert(QLatin1String("ZoneSize"), QJsonArray{width, height});
}

void UserDeviceCameraAlignmentLayout::setZoneOffset(double x, double y)
{
    ZoneOffset = {x, y};
    json.insert(QLatin1String("ZoneOffset"), QJsonArray{x, y});
}

void UserDeviceCameraAlignmentLayout::setReason(int reason)
{
    Reason = reason;
    json.insert(QLatin1String("Reason"), reason);
}

bool readAlignmentLayoutJson(UserDeviceCameraAlignmentLayout& layout, const QJsonObject& object)
{
    layout.json = object;
    const QJsonValue type = object.value(QLatin1String("LayoutType"));
    if (type.isDouble())
        layout.LayoutType = int(type.toDouble());
    layout.MountType = MountOverhead;
    const QJsonValue mount = object.value(QLatin1String("MountType"));
    if (mount.isString())
        layout.MountType = mountTypeFromName(mount.toString());
    double width = 200.0, height = 200.0, x = 0.0, y = 0.0;
    readPair(object, "ZoneSize", width, height);
    readPair(object, "ZoneOffset", x, y);
    layout.ZoneSize = {width, height};
    layout.ZoneOffset = {x, y};
    layout.TagSize = float(object.value(QLatin1String("TagSize")).toDouble(30.0));
    layout.TextSize = float(object.value(QLatin1String("TextSize")).toDouble(20.0));
    layout.Reason = int(object.value(QLatin1String("Reason")).toDouble(0.0));
    return true;
}
