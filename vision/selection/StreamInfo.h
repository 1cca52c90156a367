#pragma once

#include "device/SensorModes.h"
#include "selection/StreamEntries.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class UserDeviceCamera;
struct UserDeviceCameraAlignment;

namespace Vision {

// Which lens calibration and which alignment of a camera record are offered
// and chosen, for the camera and resolution a stream runs at and the mount
// type the user picked; and the texts that explain the choice. A base of the
// stream player. GUI thread only. Indices are not checked: one out of range
// selects nothing (status 2, empty names and texts).
class StreamInfo
{
public:
    // Rebuilds both lists (first rows "Uncalibrated" and "No Alignment") and
    // selects the rows named by the record's stored selection.
    void loadFromCamera(const UserDeviceCamera* camera);
    // Stores the selected rows' names in the record (the first rows store "").
    void saveToCamera(UserDeviceCamera* camera) const;
    void selectCalibration(int index);
    void selectAlignment(int index);
    void setCameraState(const QString& cameraName, QSize resolution);
    // Where the stream's camera says its modes lie on its sensor: a record
    // made at another mode is judged against it (SensorModes::mapping).
    void setSensorModes(const SensorModes& modes);
    void setMountType(int mountType);
    void refreshAlignmentErrors();
    void refreshCalibrationErrors();

    QString calibrationEntryError(const CalibrationEntry& entry) const;
    QString alignmentEntryError(const AlignmentEntry& entry) const;

    const QList<CalibrationEntry>& calibrations() const { return calibrationEntries; }
    const QList<AlignmentEntry>& alignments() const { return alignmentEntries; }
    int selectedCalibrationIndex() const { return calibrationIndex; }
    int selectedAlignmentIndex() const { return alignmentIndex; }
    const QString& cameraName() const { return streamCameraName; }
    QSize resolution() const { return streamResolution; }
    const SensorModes& sensorModes() const { return streamSensorModes; }
    int mountType() const { return streamMountType; }

    // Null when nothing is selected.
    const CalibrationEntry* selectedCalibration() const;
    const AlignmentEntry* selectedAlignment() const;
    QString selectedCalibrationName() const;
    std::shared_ptr<UserDeviceCameraCalibration> selectedCalibrationRecord() const;
    QString selectedCalibrationError() const;
    QString selectedAlignmentError() const;
    // 0 usable, 1 usable with a warning, 2 not usable.
    int calibrationStatus() const;
    int alignmentStatus() const;
    // The selected alignment names a calibration other than the selected one.
    bool alignmentCalibrationMismatch() const;

    // Makes alignments (the camera's list with a new one appended) the
    // camera's list, keeping at most five: dropping the oldest needs the
    // user's yes. Selects the new alignment. False when the user said no (the
    // record is unchanged) or there is no camera.
    bool replaceAlignments(UserDeviceCamera* camera, QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments,
                           const std::shared_ptr<UserDeviceCameraAlignment>& newAlignment) const;

    AlignmentSummary alignmentSummary() const;
    CalibrationSummary calibrationSummary() const;
    QString alignmentInfoHtml() const;
    QString alignmentMatrixHtml() const;
    QString alignmentWarningText() const;
    QString calibrationInfoHtml() const;
    QString calibrationMatrixHtml() const;
    QString calibrationWarningText() const;
    // hasSource: the stream has a working source (the wizards pass whether
    // the player is connected).
    QList<StreamAlert> alerts(bool hasSource) const;

protected:
    QList<CalibrationEntry> calibrationEntries;
    QList<AlignmentEntry> alignmentEntries;
    int calibrationIndex = 0;
    int alignmentIndex = 0;
    QString streamCameraName;
    QSize streamResolution;
    SensorModes streamSensorModes;
    int streamMountType = 1;
};

// The name an alignment is offered under: its own, or "<mount> @ <height>mm".
QString alignmentEntryName(const UserDeviceCameraAlignment& alignment);

} // namespace Vision

// The stream player's meta-object cast answers "StreamInfo" with this part.
Q_DECLARE_INTERFACE(Vision::StreamInfo, "StreamInfo")
