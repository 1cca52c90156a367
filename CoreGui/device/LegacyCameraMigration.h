#pragma once

#include <QJsonObject>
#include <QSize>
#include <QSizeF>

#include <memory>

class CameraReproject;
class UserDeviceCamera;
struct UserDeviceCameraAlignment;

// Camera settings files and device records of older versions, taken into a
// camera record; and an alignment written back in the older form.

// Copies the record keys of input into the camera's object (the general keys
// only with copyGeneral), reads it, and converts the legacy lens and
// alignment keys, adding the size of the running stream (currentSize, empty
// when none) to input where they lack one. A part that could not be
// converted is reported to the user ("Partial Import"); false, with "File
// Format Too Old", when neither could.
bool migrateLegacyCameraSettings(UserDeviceCamera& camera, QJsonObject& input, bool copyGeneral, QSize currentSize);

// Writes "inversePerspective" and "mapScale" of the alignment into output and
// keeps the perspective in reproject. Only an alignment with 9 projection
// numbers and a positive image size and DPM can be written; false otherwise,
// with output and reproject untouched.
bool exportAlignmentAsLegacy(const std::shared_ptr<UserDeviceCameraAlignment>& alignment, QJsonObject& output,
                             CameraReproject& reproject, QSizeF workArea);
