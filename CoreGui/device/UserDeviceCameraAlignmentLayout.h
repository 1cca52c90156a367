#pragma once

#include <QJsonObject>
#include <QPointF>
#include <QSizeF>

// The layout of a camera's printed alignment target. Like every camera
// record it keeps the JSON object it was read from, and its setters mirror
// each value into that object at once, so the object is always ready to save
// and keys this code does not know survive.
struct UserDeviceCameraAlignmentLayout {
    // Back to a new camera's layout: empty object, type 0, mount overhead,
    // 260 x 200 zone at 0, 0, tag size 30, text size 15, reason 0.
    void reset();

    void setLayoutType(int type);
    void setMountType(int mount);
    void setTagSize(float size);
    void setZoneSize(double width, double height);
    void setZoneOffset(double x, double y);
    void setReason(int reason);

    QJsonObject json;
    int LayoutType = 0;
    int MountType = 1; // overhead
    QSizeF ZoneSize{260.0, 200.0};
    QPointF ZoneOffset{0.0, 0.0};
    float TagSize = 30.0f;
    float TextSize = 15.0f;
    int Reason = 0;
};

// Keeps the object; missing or malformed keys take the target defaults
// (mount overhead, 200 x 200 zone at 0, 0, tag 30, text 20, reason 0) except
// "LayoutType", which stays. Always true.
bool readAlignmentLayoutJson(UserDeviceCameraAlignmentLayout& layout, const QJsonObject& object);
