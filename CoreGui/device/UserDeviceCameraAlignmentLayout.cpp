#include "device/UserDeviceCameraAlignmentLayout.h"

#include "device/CameraTypes.h"
#include "base/JsonValueHelpers.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {
// An array of exactly two numbers, else false and a and b untouched.
bool readPair(const QJsonObject& object, QLatin1StringView key, double& a, double& b)
{
    QList<double> numbers;
    if (!readJsonDoubleList(object, key, numbers) || numbers.size() != 2)
        return false;
    a = numbers[0];
    b = numbers[1];
    return true;
}
} // namespace

void UserDeviceCameraAlignmentLayout::reset()
{
    json = QJsonObject();
    LayoutType = 0;
    MountType = MountOverhead;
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
    writeJsonFloat(json, "TagSize"_L1, size);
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
    readJsonInt(object, "LayoutType"_L1, layout.LayoutType);
    layout.MountType = MountOverhead;
    QString mount;
    if (readJsonString(object, "MountType"_L1, mount))
        layout.MountType = mountTypeFromName(mount);
    double width = 200.0, height = 200.0, x = 0.0, y = 0.0;
    readPair(object, "ZoneSize"_L1, width, height);
    readPair(object, "ZoneOffset"_L1, x, y);
    layout.ZoneSize = {width, height};
    layout.ZoneOffset = {x, y};
    layout.TagSize = 30.0f;
    readJsonFloat(object, "TagSize"_L1, layout.TagSize);
    layout.TextSize = 20.0f;
    readJsonFloat(object, "TextSize"_L1, layout.TextSize);
    layout.Reason = 0;
    readJsonInt(object, "Reason"_L1, layout.Reason);
    return true;
}
