#pragma once

#include "device/LensAcceptance.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QJsonObject;
struct UserDevice;
struct UserDeviceCamera;
struct UserDeviceCameraCalibration;

// The calibration wizard's judgement of a lens calibration that comes from
// outside (a camera settings file, a bundle, a device profile): a record
// counted valid for its numbers' counts may still hold a lens that cannot
// exist (a negative or absurd focal length, distortion that folds the
// picture over), which would be applied to every frame.

// judgeLensModel on the record's matrix, coefficients and model at the size
// it was made at (a size not recorded is taken as twice the principal
// point's); UnknownLensModel for a record that marks a fisheye lens only by
// a key this version does not read ("Fisheye": true, "LensModel":
// "fisheye"), which would be applied as an ordinary lens, also when it is
// not valid (a fisheye's four coefficients). None for another record not
// valid, which is never applied.
LensRefusal judgeLensRecord(const UserDeviceCameraCalibration& record);
// Takes the records that fail out of the list, but for those trusted (held
// before the import); one line for each, "<calibration>: <the wizard's words>".
QStringList dropImplausibleCalibrations(QList<std::shared_ptr<UserDeviceCameraCalibration>>& list,
                                        const QList<std::shared_ptr<UserDeviceCameraCalibration>>& trusted = {});
// The same for every camera of the record ("<camera>: <calibration>: ..."),
// and its alignments this version does not understand
// (dropUnreadableAlignments); the camera's selections then follow what is left.
QStringList dropRefusedCameraRecords(UserDevice& device);
QStringList dropRefusedCameraRecords(UserDeviceCamera& camera, const QString& linePrefix = {});
// The same for a camera's settings object as a file holds it (its
// "LensCalibrations" and "ImageAlignments"), before any record is read from
// it; the lines start with linePrefix.
QStringList dropRefusedCameraRecords(QJsonObject& camera, const QString& linePrefix);
// An import summary's words on the calibrations and the alignments left
// out, each kind's lines below its words; empty when none was.
QString refusedCameraRecordsNote(const QStringList& lines);
// The title of a message box that shows that note.
QString refusedCameraRecordsTitle(const QStringList& lines);
