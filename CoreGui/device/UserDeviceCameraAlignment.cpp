#include "device/UserDeviceCameraAlignment.h"

#include "device/AlignmentRecordCheck.h"
#include "device/CameraTypes.h"
#include "base/JsonValueHelpers.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
QString coordinate(double v)
{
    const double rounded = std::round(v * 1000.0) / 1000.0; // half away from zero
    return QString::number(rounded, 'g', 6);
}

QList<QPointF> parsePoints(const QString& text)
{
    QList<QPointF> points;
    for (const QString& part : text.split(QLatin1Char(' '))) {
        const QStringList xy = part.split(QLatin1Char(','));
        if (xy.size() == 2)
            points.append({xy[0].toDouble(), xy[1].toDouble()}); // not a number: 0
    }
    return points;
}
} // namespace

void UserDeviceCameraAlignment::setAlignmentName(const QString& name)
{
    AlignmentName = name;
    json.insert(QLatin1String("AlignmentName"), name);
}

void UserDeviceCameraAlignment::setCalibrationName(const QString& name)
{
    CalibrationName = name;
    json.insert(QLatin1String("CalibrationName"), name);
}

QList<double> UserDeviceCameraAlignment::imageProjection() const
{
    QList<double> numbers;
    if (!readJsonDoubleList(json, "ImageProjection"_L1, numbers))
        numbers.clear();
    return numbers;
}

double UserDeviceCameraAlignment::imageDpm() const
{
    double dpm = 0.0;
    readJsonDouble(json, "ImageDPM"_L1, dpm);
    return dpm;
}

int UserDeviceCameraAlignment::imageWidth() const
{
    int width = 0;
    readJsonInt(json, "ImageSizeX"_L1, width);
    return width;
}

int UserDeviceCameraAlignment::imageHeight() const
{
    int height = 0;
    readJsonInt(json, "ImageSizeY"_L1, height);
    return height;
}

void UserDeviceCameraAlignment::setMaterialHeight(double height)
{
    MaterialHeight = height;
    json.insert(QLatin1String("MaterialHeight"), height);
}

void UserDeviceCameraAlignment::setMountType(int mount)
{
    MountType = mount;
    json.insert(QLatin1String("MountType"), mountTypeId(mount));
}

namespace {
void writeFeaturesOrRemove(QJsonObject& json, const char* key, const FeaturePointMap& features)
{
    const QJsonObject object = writeFeatureMap(features);
    if (object.isEmpty())
        json.remove(QLatin1String(key));
    else
        json.insert(QLatin1String(key), object);
}
} // namespace

void UserDeviceCameraAlignment::setAlignmentFeatures(const FeaturePointMap& features)
{
    AlignmentFeatures = features;
    writeFeaturesOrRemove(json, "AlignmentFeatures", features);
}

void UserDeviceCameraAlignment::setDetectedFeatures(const FeaturePointMap& features)
{
    DetectedFeatures = features;
    writeFeaturesOrRemove(json, "DetectedFeatures", features);
}

QJsonObject writeFeatureMap(const FeaturePointMap& features)
{
    QJsonObject object;
    for (auto it = features.cbegin(); it != features.cend(); ++it) {
        QStringList points;
        for (const QPointF& p : *it)
            points.append(coordinate(p.x()) + QLatin1Char(',') + coordinate(p.y()));
        object.insert(it.key(), points.join(QLatin1Char(' ')));
    }
    return object;
}

FeaturePointMap readFeatureMap(const QJsonObject& object, const QString& key)
{
    FeaturePointMap features;
    const QJsonObject members = object.value(key).toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (!it.value().isString())
            continue;
        const QList<QPointF> points = parsePoints(it.value().toString());
        if (!points.isEmpty())
            features.insert(it.key(), points);
    }
    return features;
}

bool readCameraAlignmentJson(UserDeviceCameraAlignment& a, const QJsonObject& object)
{
    a.json = object;
    QString mount;
    readJsonString(object, "MountType"_L1, mount);
    a.MountType = mountTypeFromName(mount);
    a.MaterialHeight = 0.0;
    readJsonDouble(object, "MaterialHeight"_L1, a.MaterialHeight);
    a.AlignmentName.clear();
    readJsonString(object, "AlignmentName"_L1, a.AlignmentName);
    a.CalibrationName.clear();
    readJsonString(object, "CalibrationName"_L1, a.CalibrationName);
    a.AlignmentFeatures = readFeatureMap(object, QStringLiteral("AlignmentFeatures"));
    a.RegisteredFeatures = readFeatureMap(object, QStringLiteral("RegisteredFeatures"));
    a.DetectedFeatures = readFeatureMap(object, QStringLiteral("DetectedFeatures"));
    // The keys present, and values this version understands (judgeAlignmentRecord).
    a.valid = object.contains(QLatin1String("ImageProjection")) && object.contains(QLatin1String("ImageSizeX"))
        && object.contains(QLatin1String("ImageSizeY")) && object.contains(QLatin1String("ImageDPM"))
        && judgeAlignmentRecord(object) == AlignmentRefusal::None;
    return true;
}
