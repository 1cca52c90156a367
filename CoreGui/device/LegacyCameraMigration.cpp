#include "device/LegacyCameraMigration.h"

#include "base/CriticalMessage.h"
#include "base/JsonValueHelpers.h"
#include "base/UserQuestions.h"
#include "device/CameraMatrices.h"
#include "device/CameraReproject.h"
#include "device/LegacyCameraSettings.h"
#include "device/LegacyPerspective.h"
#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QDebug>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr const char* generalKeys[] = {"DisplayName", "CameraType", "CameraURL", "CameraURLRate", "CameraURLDownloadLimit",
                                       "CameraWarmUpFrames", "CameraSharedFile", "LastCamera", "LastCameraName",
                                       "PreviewQuality", "CaptureMode", "CaptureFPS", "MatchById", "MatchByName",
                                       "OverlayInclude"};
constexpr const char* recordKeys[] = {"MountType", "LensCalibrations", "ImageAlignments", "ScanZ",
                                      "SelectedCalibrationName", "SelectedAlignmentName"};

template <size_t N>
void copyPresentKeys(const QJsonObject& from, QJsonObject& to, const char* const (&keys)[N])
{
    for (const char* key : keys) {
        if (from.contains(QLatin1String(key)))
            to.insert(QLatin1String(key), from.value(QLatin1String(key)));
    }
}

QString migrationText(const char* text)
{
    return QCoreApplication::translate("CameraMigration", text);
}

bool reportOutcome(bool lensDone, bool alignDone)
{
    if (lensDone && alignDone)
        return true;
    if (lensDone || alignDone) {
        const char* text = lensDone
            ? "The alignment data in this file could not be migrated (format too old). The lens calibration was imported "
              "\u2014 re-run the alignment wizard to set up workspace alignment."
            : "The lens calibration in this file could not be migrated (format too old). The workspace alignment was "
              "imported \u2014 re-run the calibration wizard to set up the lens calibration.";
        showWarningMessage(migrationText("Partial Import"), migrationText(text), false, false);
        return true;
    }
    showCriticalMessage(migrationText("File Format Too Old"),
                        migrationText("This camera settings file is missing important information, and must be imported "
                                      "while the original camera is active to get the missing data."));
    return false;
}

void logLegacyPerspective(const cv::Mat& p, double dpm)
{
    qDebug() << "Resaved camera alignment:";
    qDebug() << "  perspectiveDPM:" << dpm;
    qDebug() << "  inversePerspective: [";
    for (int i = 0; i < 3; ++i)
        qDebug().noquote() << QStringLiteral("    %1,%2,%3").arg(p.at<double>(0, i)).arg(p.at<double>(1, i)).arg(p.at<double>(2, i));
    qDebug() << "]";
}
} // namespace

bool migrateLegacyCameraSettings(UserDeviceCamera& camera, QJsonObject& input, bool copyGeneral, QSize currentSize)
{
    const bool legacyLens = input.contains("distortionMatrix"_L1) && !input.contains("LensCalibrations"_L1);
    const bool legacyAlign = input.contains("inversePerspective"_L1) && !input.contains("ImageAlignments"_L1);
    const bool hasSize = input.contains("cameraSizeX"_L1) && input.contains("cameraSizeY"_L1);
    if ((legacyLens || legacyAlign) && !hasSize && !currentSize.isEmpty()) {
        input.insert("cameraSizeX"_L1, currentSize.width());
        input.insert("cameraSizeY"_L1, currentSize.height());
    }
    QJsonObject object = camera.json;
    if (copyGeneral)
        copyPresentKeys(input, object, generalKeys);
    copyPresentKeys(input, object, recordKeys);
    if (!readCameraSettingsJson(camera, object))
        return false;

    if (input.contains("isHeadCamera"_L1) && !input.contains("CameraType"_L1))
        camera.setMountType(input.value("isHeadCamera"_L1).toBool() ? MountHead : MountOverhead);
    float scanZ = 0.0f;
    if (!input.contains("ScanZ"_L1) && readJsonFloat(input, "cameraHeadZStart"_L1, scanZ))
        camera.setScanZ(scanZ);

    bool lensDone = !legacyLens;
    if (legacyLens) {
        lensDone = camera.addCalibration(calibrationFromLegacyJson(input, QSize()));
        camera.resolveSelectedCalibration();
    }
    bool alignDone = !legacyAlign;
    if (legacyAlign) {
        if (auto alignment = alignmentFromLegacyJson(input, QSize())) {
            camera.ImageAlignments.append(alignment);
            alignDone = true;
        }
        camera.resolveSelectedAlignment();
    }
    return reportOutcome(lensDone, alignDone);
}

bool exportAlignmentAsLegacy(const std::shared_ptr<UserDeviceCameraAlignment>& alignment, QJsonObject& output,
                             CameraReproject& reproject, QSizeF workArea)
{
    if (!alignment)
        return false;
    const double dpm = alignment->imageDpm();
    const QSize size(alignment->imageWidth(), alignment->imageHeight());
    const cv::Mat projection = matrixFromList(alignment->imageProjection());
    // A zero size or DPM would divide by zero, and JSON holds no infinities.
    if (projection.empty() || !(dpm > 0.0) || size.width() <= 0 || size.height() <= 0)
        return false;
    const cv::Mat p = projectionToLegacyPerspective(projection, QSizeF(size), dpm, workArea);
    writeJsonDoubleList(output, "inversePerspective"_L1, reproject.setPerspective(p, cv::Size(size.width(), size.height())));
    const float divisor = float(size.width()) / 2592.0f * 5800.0f;
    writeJsonFloat(output, "mapScale"_L1, float(dpm / divisor));
    logLegacyPerspective(p, dpm);
    return true;
}
