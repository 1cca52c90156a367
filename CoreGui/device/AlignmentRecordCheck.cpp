#include "device/AlignmentRecordCheck.h"

#include "device/UserDeviceCameraAlignment.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

// Far beyond any camera's picture, so that a side stays an int with room.
constexpr double largestPictureSide = 65536.0;

constexpr AlignmentRefusal everyAlignmentRefusal[] = {AlignmentRefusal::NoProjection, AlignmentRefusal::NoPictureSize,
                                                      AlignmentRefusal::PointsOutsidePicture};

bool nineFiniteNumbers(const QJsonValue& value)
{
    const QJsonArray numbers = value.toArray();
    if (!value.isArray() || numbers.size() != 9)
        return false;
    for (const QJsonValue& n : numbers)
        if (!n.isDouble() || !std::isfinite(n.toDouble()))
            return false;
    return true;
}

bool positiveFinite(const QJsonValue& value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) && value.toDouble() > 0.0;
}

bool wholePictureSide(const QJsonValue& value)
{
    const double side = value.toDouble();
    return value.isDouble() && side >= 1.0 && side <= largestPictureSide && side == std::floor(side);
}

// Frame pixels, centres on whole numbers: a corner lies within half a pixel
// of the outer pixels' centres; a pixel more is allowed for rounding.
bool pointsWithin(const FeaturePointMap& features, double width, double height)
{
    for (const QList<QPointF>& points : features)
        for (const QPointF& p : points)
            if (!(p.x() >= -1.0 && p.y() >= -1.0 && p.x() <= width && p.y() <= height))
                return false;
    return true;
}

} // namespace

AlignmentRefusal judgeAlignmentRecord(const QJsonObject& object)
{
    if (!object.contains(QLatin1String("ImageProjection")))
        return AlignmentRefusal::None;
    if (!nineFiniteNumbers(object.value(QLatin1String("ImageProjection")))
        || !positiveFinite(object.value(QLatin1String("ImageDPM"))))
        return AlignmentRefusal::NoProjection;
    const QJsonValue width = object.value(QLatin1String("ImageSizeX"));
    const QJsonValue height = object.value(QLatin1String("ImageSizeY"));
    if (!wholePictureSide(width) || !wholePictureSide(height))
        return AlignmentRefusal::NoPictureSize;
    if (!pointsWithin(readFeatureMap(object, QStringLiteral("DetectedFeatures")), width.toDouble(), height.toDouble()))
        return AlignmentRefusal::PointsOutsidePicture;
    return AlignmentRefusal::None;
}

QString alignmentRefusalText(AlignmentRefusal refusal)
{
    const char* text = "";
    switch (refusal) {
    case AlignmentRefusal::None: break;
    case AlignmentRefusal::NoProjection:
        text = QT_TRANSLATE_NOOP("AlignmentRecordCheck", "Its projection is not nine numbers with a resolution above 0: "
                                                         "this version does not understand it.");
        break;
    case AlignmentRefusal::NoPictureSize:
        text = QT_TRANSLATE_NOOP("AlignmentRecordCheck",
                                 "Its picture size is missing or not a whole number of pixels above 0: this version "
                                 "does not understand it, and would place every picture wrong.");
        break;
    case AlignmentRefusal::PointsOutsidePicture:
        text = QT_TRANSLATE_NOOP("AlignmentRecordCheck",
                                 "Its tag points lie outside the picture size it records: this version does not "
                                 "understand it, and would place every picture wrong.");
        break;
    }
    return QCoreApplication::translate("AlignmentRecordCheck", text);
}

QString alignmentRefusalLine(const QJsonObject& object, AlignmentRefusal refusal)
{
    const QString name = object.value(QLatin1String("AlignmentName")).toString();
    return QStringLiteral("%1: %2").arg(name.isEmpty() ? QCoreApplication::translate("AlignmentRecordCheck", "(unnamed)")
                                                       : name,
                                        alignmentRefusalText(refusal));
}

QStringList dropUnreadableAlignments(QList<std::shared_ptr<UserDeviceCameraAlignment>>& list)
{
    QStringList lines;
    list.removeIf([&lines](const std::shared_ptr<UserDeviceCameraAlignment>& alignment) {
        const AlignmentRefusal refusal = alignment ? judgeAlignmentRecord(alignment->json) : AlignmentRefusal::None;
        if (refusal == AlignmentRefusal::None)
            return false;
        lines << alignmentRefusalLine(alignment->json, refusal);
        return true;
    });
    return lines;
}

bool isAlignmentRefusalLine(const QString& line)
{
    for (const AlignmentRefusal refusal : everyAlignmentRefusal)
        if (line.endsWith(alignmentRefusalText(refusal)))
            return true;
    return false;
}
