#include "selection/StreamInfo.h"

#include "base/UserQuestions.h"
#include "device/CalibrationModeFit.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QDebug>

namespace Vision {

namespace {
constexpr int alignmentLimit = 5;

QString infoText(const char* text)
{
    return QCoreApplication::translate("Vision::StreamInfo", text);
}

template <typename Entry>
const Entry* entryAt(const QList<Entry>& entries, int index)
{
    return index >= 0 && index < entries.size() ? &entries[index] : nullptr;
}

// The first row whose name is the stored one; 0 when none is.
template <typename Entry>
int indexOfStoredName(const QList<Entry>& entries, const UserDeviceCamera& camera, const char* key, const char* logText)
{
    const QJsonValue stored = camera.json.value(QLatin1String(key));
    if (!stored.isString() || stored.toString().isEmpty())
        return 0;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].name == stored.toString()) {
            qDebug() << logText << entries[i].name << "at index" << i;
            return i;
        }
    }
    return 0;
}

bool isEmptyFirstRow(const CalibrationEntry& entry)
{
    return entry.index == -1 && !entry.calibration;
}

// A size with both sides at least 1.
bool hasBothSides(QSize size)
{
    return size.width() >= 1 && size.height() >= 1;
}

QString unnamedAlignmentText()
{
    return infoText("(unnamed)");
}
} // namespace

QString alignmentEntryName(const UserDeviceCameraAlignment& alignment)
{
    if (!alignment.AlignmentName.isEmpty())
        return alignment.AlignmentName;
    return QStringLiteral("%1 @ %2mm").arg(mountTypeDisplayName(alignment.MountType), QString::number(alignment.MaterialHeight, 'f', 1));
}

void StreamInfo::loadFromCamera(const UserDeviceCamera* camera)
{
    qDebug() << "[StreamInfo] loadFromCamera";
    calibrationEntries = {{infoText("Uncalibrated"), nullptr, -1, true, {}}};
    alignmentEntries = {{infoText("No Alignment"), nullptr, true, {}}};
    calibrationIndex = 0;
    alignmentIndex = 0;
    if (camera) {
        for (int i = 0; i < camera->LensCalibrations.size(); ++i) {
            const auto& calibration = camera->LensCalibrations[i];
            if (!calibration)
                continue;
            const QString name = calibration->name.isEmpty() ? infoText("Legacy Calibration %1").arg(i + 1) : calibration->name;
            calibrationEntries.append({name, calibration, i, true, {}});
        }
        calibrationIndex = indexOfStoredName(calibrationEntries, *camera, "SelectedCalibrationName",
                                             "[StreamInfo] Restored calibration selection:");
        streamCameraName = camera->LastCameraName;
        streamMountType = camera->MountType;
        for (const auto& alignment : camera->ImageAlignments) {
            if (alignment && alignment->valid)
                alignmentEntries.append({alignmentEntryName(*alignment), alignment, true, {}});
        }
        alignmentIndex = indexOfStoredName(alignmentEntries, *camera, "SelectedAlignmentName",
                                           "[StreamInfo] Restored alignment selection:");
    }
    refreshCalibrationErrors();
    refreshAlignmentErrors();
    qDebug() << "[StreamInfo] loadFromCamera complete: calibrations=" << calibrationEntries.size()
             << "alignments=" << alignmentEntries.size() << "selectedCalib=" << calibrationIndex
             << "selectedAlign=" << alignmentIndex;
}

void StreamInfo::saveToCamera(UserDeviceCamera* camera) const
{
    if (!camera)
        return;
    qDebug() << "[StreamInfo] saveToCamera";
    const CalibrationEntry* calibration = calibrationIndex > 0 ? selectedCalibration() : nullptr;
    camera->SelectedCalibrationName = calibration ? calibration->name : QString();
    camera->json.insert(QLatin1String("SelectedCalibrationName"), camera->SelectedCalibrationName);
    qDebug() << "[StreamInfo] Saved calibration selection:" << camera->SelectedCalibrationName;
    const AlignmentEntry* alignment = alignmentIndex > 0 ? selectedAlignment() : nullptr;
    camera->SelectedAlignmentName = alignment ? alignment->name : QString();
    camera->json.insert(QLatin1String("SelectedAlignmentName"), camera->SelectedAlignmentName);
    qDebug() << "[StreamInfo] Saved alignment selection:" << camera->SelectedAlignmentName;
    camera->resolveSelectedCalibration();
    camera->resolveSelectedAlignment();
}

void StreamInfo::selectCalibration(int index)
{
    qDebug() << "[StreamInfo] selectCalibration: index=" << index << "calibrations.size=" << calibrationEntries.size();
    calibrationIndex = index;
    if (const CalibrationEntry* entry = selectedCalibration()) {
        qDebug() << "[StreamInfo]   selected:" << entry->name << "isCalibrated=" << (entry->calibration && entry->calibration->valid)
                 << "isValid=" << entry->valid << "error=" << entry->warning;
    }
    refreshAlignmentErrors();
}

void StreamInfo::selectAlignment(int index)
{
    qDebug() << "[StreamInfo] selectAlignment: index=" << index << "alignments.size=" << alignmentEntries.size();
    alignmentIndex = index;
    if (const AlignmentEntry* entry = selectedAlignment()) {
        qDebug() << "[StreamInfo]   selected:" << entry->name << "isAligned=" << (entry->alignment && entry->alignment->valid)
                 << "isValid=" << entry->valid << "error=" << entry->error;
    }
}

void StreamInfo::setCameraState(const QString& cameraName, QSize resolution)
{
    qDebug() << "[StreamInfo] setCameraState: name=" << cameraName << "resolution=" << resolution;
    streamCameraName = cameraName;
    streamResolution = resolution;
    refreshCalibrationErrors();
    refreshAlignmentErrors();
}

void StreamInfo::setSensorModes(const SensorModes& modes)
{
    streamSensorModes = modes;
    refreshCalibrationErrors();
    refreshAlignmentErrors();
}

void StreamInfo::setMountType(int mountType)
{
    qDebug() << "[StreamInfo] setMountType:" << mountType;
    streamMountType = mountType;
    refreshAlignmentErrors();
}

void StreamInfo::refreshAlignmentErrors()
{
    for (AlignmentEntry& entry : alignmentEntries) {
        entry.error = alignmentEntryError(entry);
        entry.valid = entry.error.isEmpty();
    }
}

void StreamInfo::refreshCalibrationErrors()
{
    for (CalibrationEntry& entry : calibrationEntries) {
        entry.warning = calibrationEntryError(entry);
        entry.valid = entry.warning.isEmpty();
    }
}

QString StreamInfo::calibrationEntryError(const CalibrationEntry& entry) const
{
    if (isEmptyFirstRow(entry) || !entry.calibration)
        return {};
    const UserDeviceCameraCalibration& record = *entry.calibration;
    if (!record.cameraName.isEmpty() && !streamCameraName.isEmpty() && record.cameraName != streamCameraName)
        return infoText("Warning: Calibrated for %1").arg(record.cameraName);
    const QSize calibrated(record.width, record.height);
    const bool calibratedKnown = calibrated.width() >= 0 && calibrated.height() >= 0 && !calibrated.isNull();
    if (calibratedKnown && hasBothSides(streamResolution))
        if (QString notApplied = calibrationModeText(calibrated, streamResolution, streamSensorModes);
            !notApplied.isEmpty())
            return notApplied; // not applied at all
    if (calibratedKnown && hasBothSides(streamResolution) && calibrated != streamResolution) {
        return infoText("Warning: Calibrated for %1x%2, current is %3x%4")
            .arg(record.width)
            .arg(record.height)
            .arg(streamResolution.width())
            .arg(streamResolution.height());
    }
    return {};
}

QString StreamInfo::alignmentEntryError(const AlignmentEntry& entry) const
{
    if (!entry.alignment)
        return {};
    const CalibrationEntry* calibration = selectedCalibration();
    if (calibration && isEmptyFirstRow(*calibration))
        return infoText("Requires calibration");
    const UserDeviceCameraAlignment& record = *entry.alignment;
    if (record.MountType != streamMountType) {
        return infoText("Error: Aligned for %1, selected %2")
            .arg(mountTypeDisplayName(record.MountType), mountTypeDisplayName(streamMountType));
    }
    if (!record.CalibrationName.isEmpty() && record.CalibrationName != (calibration ? calibration->name : QString()))
        return infoText("Error: Aligned with '%1' calibration").arg(record.CalibrationName);
    if (hasBothSides(streamResolution))
        return alignmentModeText(QSize(record.imageWidth(), record.imageHeight()), streamResolution, streamSensorModes);
    return {};
}

const CalibrationEntry* StreamInfo::selectedCalibration() const
{
    return entryAt(calibrationEntries, calibrationIndex);
}

const AlignmentEntry* StreamInfo::selectedAlignment() const
{
    return entryAt(alignmentEntries, alignmentIndex);
}

QString StreamInfo::selectedCalibrationName() const
{
    const CalibrationEntry* entry = selectedCalibration();
    return entry ? entry->name : QString();
}

std::shared_ptr<UserDeviceCameraCalibration> StreamInfo::selectedCalibrationRecord() const
{
    const CalibrationEntry* entry = selectedCalibration();
    return entry ? entry->calibration : nullptr;
}

QString StreamInfo::selectedCalibrationError() const
{
    const CalibrationEntry* entry = selectedCalibration();
    return entry ? entry->warning : QString();
}

QString StreamInfo::selectedAlignmentError() const
{
    const AlignmentEntry* entry = selectedAlignment();
    return entry ? entry->error : QString();
}

int StreamInfo::calibrationStatus() const
{
    const CalibrationEntry* entry = selectedCalibration();
    if (!entry || !entry->calibration || !entry->calibration->valid)
        return 2;
    return entry->valid ? 0 : 1;
}

int StreamInfo::alignmentStatus() const
{
    const AlignmentEntry* entry = selectedAlignment();
    if (!entry || !entry->alignment || !entry->alignment->valid || entry->alignment->MountType != streamMountType
        || alignmentCalibrationMismatch())
        return 2;
    return entry->valid ? 0 : 1;
}

bool StreamInfo::alignmentCalibrationMismatch() const
{
    const AlignmentEntry* entry = selectedAlignment();
    if (!entry || !entry->alignment || entry->alignment->CalibrationName.isEmpty())
        return false;
    return entry->alignment->CalibrationName != selectedCalibrationName();
}

bool StreamInfo::replaceAlignments(UserDeviceCamera* camera, QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments,
                                   const std::shared_ptr<UserDeviceCameraAlignment>& newAlignment) const
{
    if (!camera)
        return false;
    if (alignments.size() > alignmentLimit) {
        const qsizetype dropped = alignments.size() - alignmentLimit;
        QStringList names;
        for (qsizetype i = 0; i < dropped; ++i) {
            const auto& old = alignments[i];
            names.append(old && !old->AlignmentName.isEmpty() ? old->AlignmentName : unnamedAlignmentText());
        }
        const QString text = infoText("This camera exceeds the %1 alignment limit. The following %2 oldest alignment(s) "
                                      "will be removed:\n\n%3\n\nContinue?")
                                 .arg(alignmentLimit)
                                 .arg(dropped)
                                 .arg(names.join(QLatin1Char('\n')));
        if (!showWarningMessage(infoText("Replace Oldest Alignments?"), text, true, false))
            return false;
        alignments.remove(0, dropped);
    }
    camera->ImageAlignments = alignments;
    camera->SelectedAlignmentValid = newAlignment && newAlignment->valid;
    if (newAlignment)
        camera->setSelectedAlignmentName(alignmentEntryName(*newAlignment));
    return true;
}

} // namespace Vision
