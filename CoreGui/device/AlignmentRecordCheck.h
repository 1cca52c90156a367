#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QJsonObject;
struct UserDeviceCameraAlignment;

// Whether this version understands a stored camera alignment. Its
// projection is made for pictures of the size it records: without a usable
// size it would be used unscaled at every mode (hundreds of millimetres off),
// and a size its own tag points lie outside of is not the size it was made at.
enum class AlignmentRefusal {
    None,
    NoProjection,         // "ImageProjection" not nine finite numbers, or "ImageDPM" not above 0
    NoPictureSize,        // "ImageSizeX" or "ImageSizeY" missing, not a number, not whole or not above 0
    PointsOutsidePicture, // a point of its "DetectedFeatures" (frame pixels) lies off that size
};

// The judgement of an alignment's JSON object; None for an object without
// "ImageProjection" (no alignment in use, never applied).
AlignmentRefusal judgeAlignmentRecord(const QJsonObject& object);
// One sentence for the user: what is wrong and what it would do.
QString alignmentRefusalText(AlignmentRefusal refusal);
// "<alignment>: <why>" for the alignment's object.
QString alignmentRefusalLine(const QJsonObject& object, AlignmentRefusal refusal);
// Takes the alignments this version does not understand out of the list;
// one line each (alignmentRefusalLine).
QStringList dropUnreadableAlignments(QList<std::shared_ptr<UserDeviceCameraAlignment>>& list);
// Whether an import note's line is one of those.
bool isAlignmentRefusalLine(const QString& line);
