#pragma once

#include <QJsonObject>
#include <QString>

// The new-device wizard's flat working record of the device being set up; the
// device catalogue turns it into a UserDevice and back.
struct DeviceEntry {
    // The entry's vendor from the first "/"-separated part of the path; the
    // model from the second when there is one, else it keeps its value.
    void splitPath();

    QString path;        // catalogue path "vendor/model", a vendor, or a device-kind name
    QString vendor;
    QString model;
    QString guid;        // "GUID"
    QString name;        // "Name": the device kind
    QString displayName; // "DisplayName"
    int connectionKind = 11; // transport kind; none
    QString info;        // "Info": the network address
    float width = 0.0f;  // mm
    float height = 0.0f;
    bool mirrorX = false; // origin on the right
    bool mirrorY = false; // origin at the rear
    bool homeOnStartup = true;
    QJsonObject settings; // copied into the device's settings, key by key
    QJsonObject profile;  // the whole record of a loaded device; empty for a new one
};
