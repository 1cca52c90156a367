#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QString>

// Named lists of image points of an alignment ("AlignmentFeatures",
// "RegisteredFeatures", "DetectedFeatures").
using FeaturePointMap = QMap<QString, QList<QPointF>>;

// An image alignment of a camera: how its picture maps onto the work area.
// Keeps the JSON object it was read from (the projection and image keys are
// read from there when the alignment is used); setters mirror into it.
struct UserDeviceCameraAlignment {
    void setAlignmentName(const QString& name);
    void setCalibrationName(const QString& name);
    void setMaterialHeight(double height);
    void setMountType(int mount);
    // An empty map removes the key.
    void setAlignmentFeatures(const FeaturePointMap& features);
    void setDetectedFeatures(const FeaturePointMap& features);

    // The stored "ImageProjection" (9 numbers expected), "ImageDPM" and
    // image size; 0 or empty where a key is missing or of another type.
    QList<double> imageProjection() const;
    double imageDpm() const;
    int imageWidth() const;
    int imageHeight() const;

    QJsonObject json;
    int MountType = 0;
    double MaterialHeight = 0.0;
    QString AlignmentName;
    QString CalibrationName;
    FeaturePointMap AlignmentFeatures;
    FeaturePointMap RegisteredFeatures;
    FeaturePointMap DetectedFeatures;
    // The object holds "ImageProjection", "ImageSizeX", "ImageSizeY" and
    // "ImageDPM", and this version understands them (judgeAlignmentRecord).
    bool valid = false;
};

bool readCameraAlignmentJson(UserDeviceCameraAlignment& alignment, const QJsonObject& object);

// Each feature as "x,y x,y ...", coordinates rounded to three decimals.
QJsonObject writeFeatureMap(const FeaturePointMap& features);
// Members whose text yields at least one "x,y" point; a missing key or a
// value that is not an object gives an empty map.
FeaturePointMap readFeatureMap(const QJsonObject& object, const QString& key);
