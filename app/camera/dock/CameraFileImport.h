#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <memory>

class UserDeviceCamera;

// A camera settings file (".qvcm") as the cameras dock imports it: "Import
// Camera" and a file dropped on the window.
struct CameraFileImport {
    enum class Kind {
        NotACamera,      // no JSON object
        LacksResolution, // a 1.7 file: without the image size its data were made at, refused
        Whole,           // a camera record with its connection
        LensAndAlignment // an older file: taken into a USB camera slot linked to no device
    };

    Kind kind = Kind::NotACamera;
    QJsonObject object;

    static CameraFileImport read(const QByteArray& content);
    // The camera of a Whole or LensAndAlignment file (an older one in a slot
    // named slotName); nothing when none of it converts or for another kind.
    std::shared_ptr<UserDeviceCamera> camera(const QString& slotName);
};
