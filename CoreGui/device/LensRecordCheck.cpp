#include "device/LensRecordCheck.h"

#include "device/AlignmentRecordCheck.h"
#include "device/CameraMatrices.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraCalibration.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace {

cv::Size pictureOf(const UserDeviceCameraCalibration& record, const cv::Mat& matrix)
{
    if (record.width > 0 && record.height > 0)
        return {record.width, record.height};
    const double cx = matrix.at<double>(0, 2);
    const double cy = matrix.at<double>(1, 2);
    if (!(cx > 0.0 && cy > 0.0 && cx < 1e6 && cy < 1e6))
        return {};
    return {int(std::lround(2.0 * cx)), int(std::lround(2.0 * cy))};
}

QString calibrationName(const UserDeviceCameraCalibration& record)
{
    return record.name.isEmpty() ? QCoreApplication::translate("LensRecordCheck", "(unnamed)") : record.name;
}

// A fisheye lens marked only by a key other than "IsFisheye" (another
// program's or a later version's): read as an ordinary lens, its
// coefficients would bend every picture the wrong way.
bool marksFisheyeUnread(const UserDeviceCameraCalibration& record)
{
    if (record.fisheye)
        return false;
    for (auto it = record.json.constBegin(); it != record.json.constEnd(); ++it) {
        const QJsonValue value = it.value();
        const bool named = it.key().contains(QLatin1String("fisheye"), Qt::CaseInsensitive);
        if (named && it.key() != QLatin1String("IsFisheye") && (value.toBool() || value.toInt() != 0))
            return true;
        if (value.isString() && value.toString().compare(QLatin1String("fisheye"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString refusalLine(const UserDeviceCameraCalibration& record, LensRefusal refusal)
{
    return QStringLiteral("%1: %2").arg(calibrationName(record), lensRefusalText(refusal));
}

} // namespace

LensRefusal judgeLensRecord(const UserDeviceCameraCalibration& record)
{
    if (marksFisheyeUnread(record))
        return LensRefusal::UnknownLensModel;
    if (!record.valid)
        return LensRefusal::None;
    const cv::Mat matrix = matrixFromList(record.cameraMatrix);
    if (matrix.empty())
        return LensRefusal::FitFailed;
    // As the lens model takes them (setCalibration): 4 for a fisheye lens, else up to 14.
    const int count = record.fisheye ? 4 : std::min(int(record.distortion.size()), 14);
    cv::Mat coefficients(count, 1, CV_64F);
    for (int i = 0; i < count; ++i)
        coefficients.at<double>(i) = record.distortion[i];
    return judgeLensModel(matrix, coefficients, record.fisheye, pictureOf(record, matrix));
}

QStringList dropImplausibleCalibrations(QList<std::shared_ptr<UserDeviceCameraCalibration>>& list,
                                        const QList<std::shared_ptr<UserDeviceCameraCalibration>>& trusted)
{
    QStringList lines;
    list.removeIf([&lines, &trusted](const std::shared_ptr<UserDeviceCameraCalibration>& record) {
        const bool judged = record && !trusted.contains(record);
        const LensRefusal refusal = judged ? judgeLensRecord(*record) : LensRefusal::None;
        if (refusal == LensRefusal::None)
            return false;
        lines << refusalLine(*record, refusal);
        return true;
    });
    return lines;
}

QStringList dropRefusedCameraRecords(UserDeviceCamera& camera, const QString& linePrefix)
{
    QStringList lenses = dropImplausibleCalibrations(camera.LensCalibrations);
    if (!lenses.isEmpty())
        camera.resolveSelectedCalibration();
    QStringList alignments = dropUnreadableAlignments(camera.ImageAlignments);
    if (!alignments.isEmpty())
        camera.resolveSelectedAlignment();
    QStringList lines = lenses + alignments;
    for (QString& line : lines)
        line.prepend(linePrefix);
    return lines;
}

QStringList dropRefusedCameraRecords(QJsonObject& camera, const QString& linePrefix)
{
    const QString lensKey = QStringLiteral("LensCalibrations");
    QJsonArray kept;
    QStringList lines;
    for (const QJsonValue& element : camera.value(lensKey).toArray()) {
        UserDeviceCameraCalibration record;
        if (element.isObject())
            readLensCalibrationJson(record, element.toObject());
        const LensRefusal refusal = element.isObject() ? judgeLensRecord(record) : LensRefusal::None;
        if (refusal == LensRefusal::None)
            kept.append(element);
        else
            lines << linePrefix + refusalLine(record, refusal);
    }
    if (!lines.isEmpty())
        camera.insert(lensKey, kept);

    const QString alignmentKey = QStringLiteral("ImageAlignments");
    QJsonArray keptAlignments;
    QStringList refusedAlignments;
    for (const QJsonValue& element : camera.value(alignmentKey).toArray()) {
        const AlignmentRefusal refusal =
            element.isObject() ? judgeAlignmentRecord(element.toObject()) : AlignmentRefusal::None;
        if (refusal == AlignmentRefusal::None)
            keptAlignments.append(element);
        else
            refusedAlignments << linePrefix + alignmentRefusalLine(element.toObject(), refusal);
    }
    if (!refusedAlignments.isEmpty())
        camera.insert(alignmentKey, keptAlignments);
    lines << refusedAlignments;
    return lines;
}

QStringList dropRefusedCameraRecords(UserDevice& device)
{
    QStringList lines;
    for (const auto& camera : device.Cameras)
        if (camera)
            lines << dropRefusedCameraRecords(*camera, camera->DisplayName + QStringLiteral(": "));
    return lines;
}

QString refusedCameraRecordsNote(const QStringList& lines)
{
    QStringList lenses;
    QStringList alignments;
    for (const QString& line : lines)
        (isAlignmentRefusalLine(line) ? alignments : lenses) << line;
    QStringList parts;
    if (!lenses.isEmpty())
        parts << QCoreApplication::translate("LensRecordCheck",
                                             "These lens calibrations were not imported: they describe a lens that "
                                             "cannot be, and would distort every picture. Calibrate the lens again.")
                + u'\n' + lenses.join(u'\n');
    if (!alignments.isEmpty())
        parts << QCoreApplication::translate("LensRecordCheck",
                                             "These camera alignments were not imported: this version does not "
                                             "understand them. Align the camera again.")
                + u'\n' + alignments.join(u'\n');
    return parts.join(QStringLiteral("\n\n"));
}

QString refusedCameraRecordsTitle(const QStringList& lines)
{
    const bool lensesOnly = std::none_of(lines.cbegin(), lines.cend(), isAlignmentRefusalLine);
    const bool alignmentsOnly = std::all_of(lines.cbegin(), lines.cend(), isAlignmentRefusalLine);
    if (lensesOnly)
        return QCoreApplication::translate("LensRecordCheck", "Lens Calibration Refused");
    return alignmentsOnly ? QCoreApplication::translate("LensRecordCheck", "Camera Alignment Refused")
                          : QCoreApplication::translate("LensRecordCheck", "Camera Records Refused");
}
