// The summaries, tables and alerts of the stream information.
#include "selection/StreamInfo.h"

#include "device/CalibrationModeFit.h"
#include "device/UserDeviceCamera.h"

#include <QCoreApplication>
#include <QStringList>

namespace Vision {

namespace {
QString summaryText(const char* text)
{
    return QCoreApplication::translate("Vision::StreamInfo", text);
}

// Names are escaped; labels and numbers go in as they are.
QString tableRow(const QString& label, const QString& value)
{
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>").arg(label, value);
}

QString sizeRow(QSize size)
{
    return QStringLiteral("<tr><td><b>%1</b></td><td>%2x%3</td></tr>")
        .arg(summaryText("Original Resolution:"))
        .arg(size.width())
        .arg(size.height());
}

QString matrixBlockOpening(const QString& title)
{
    return QStringLiteral("<p><b>%1</b></p><pre style='font-size:9px;'>").arg(title);
}

// Three lines of three numbers in stored order (each line one column).
QString matrixLines(const QList<double>& numbers, int decimals)
{
    QString lines;
    for (int line = 0; line < 3; ++line) {
        QStringList row;
        for (int i = 0; i < 3; ++i)
            row.append(QString::number(numbers[line * 3 + i], 'f', decimals));
        lines += row.join(QStringLiteral("  ")) + QLatin1Char('\n');
    }
    return lines;
}

bool isUsableSize(QSize size)
{
    return size.width() >= 1 && size.height() >= 1;
}

bool sizesMismatch(QSize made, QSize running)
{
    return isUsableSize(made) && isUsableSize(running) && made != running;
}

QString resolutionWarning(const char* createdFor, QSize made, QSize running)
{
    return QStringLiteral("%1 %2\n%3 %4x%5, %6 %7x%8.")
        .arg(summaryText("Warning:"), summaryText("Resolution mismatch."), summaryText(createdFor))
        .arg(made.width())
        .arg(made.height())
        .arg(summaryText("current stream is"))
        .arg(running.width())
        .arg(running.height());
}
} // namespace

AlignmentSummary StreamInfo::alignmentSummary() const
{
    AlignmentSummary summary;
    summary.resolution = streamResolution;
    summary.status = alignmentStatus();
    summary.error = selectedAlignmentError();
    const AlignmentEntry* entry = selectedAlignment();
    if (!entry || !entry->alignment || !entry->alignment->valid)
        return summary;
    const UserDeviceCameraAlignment& record = *entry->alignment;
    summary.hasAlignment = true;
    summary.name = entry->name;
    summary.calibrationName = record.CalibrationName;
    summary.mountType = record.MountType;
    summary.materialHeight = record.MaterialHeight;
    summary.dpm = record.imageDpm();
    const QSize made(record.imageWidth(), record.imageHeight());
    if (isUsableSize(made))
        summary.imageSize = made;
    summary.resolutionMismatch = sizesMismatch(summary.imageSize, streamResolution);
    summary.projection = record.imageProjection();
    return summary;
}

CalibrationSummary StreamInfo::calibrationSummary() const
{
    CalibrationSummary summary;
    summary.resolution = streamResolution;
    summary.status = calibrationStatus();
    summary.warning = selectedCalibrationError();
    const CalibrationEntry* entry = selectedCalibration();
    if (!entry || !entry->calibration || !entry->calibration->valid)
        return summary;
    const UserDeviceCameraCalibration& record = *entry->calibration;
    summary.hasCalibration = true;
    summary.calibrationName = record.name;
    summary.cameraName = record.cameraName;
    summary.fisheye = record.fisheye;
    summary.calibratedSize = QSize(record.width, record.height);
    summary.resolutionMismatch = sizesMismatch(summary.calibratedSize, streamResolution);
    summary.cameraMatrix = record.cameraMatrix;
    summary.distortion = record.distortion;
    return summary;
}

QString StreamInfo::alignmentInfoHtml() const
{
    const AlignmentSummary s = alignmentSummary();
    if (!s.hasAlignment)
        return QStringLiteral("<p><i>%1</i></p>").arg(summaryText("No alignment selected"));
    QString html = QStringLiteral("<table style='width:100%;'>");
    if (!s.name.isEmpty())
        html += tableRow(summaryText("Alignment Name:"), s.name.toHtmlEscaped());
    html += tableRow(summaryText("Calibration Name:"), s.calibrationName.isEmpty() ? summaryText("Missing (Legacy Alignment)")
                                                                                 : s.calibrationName.toHtmlEscaped());
    html += tableRow(summaryText("Mount Type:"), s.mountType == 1 ? summaryText("Over-head") : summaryText("Head Mounted"));
    html += QStringLiteral("<tr><td><b>%1</b></td><td>%2 mm</td></tr>")
                .arg(summaryText("Material Height:"), QString::number(s.materialHeight, 'f', 2));
    if (s.dpm > 0) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2 (~%3 DPI)</td></tr>")
                    .arg(summaryText("Image DPM:"), QString::number(s.dpm, 'f', 1), QString::number(s.dpm / 39.3701, 'f', 0));
    }
    if (isUsableSize(s.imageSize))
        html += sizeRow(s.imageSize);
    return html + QStringLiteral("</table>");
}

QString StreamInfo::alignmentMatrixHtml() const
{
    const AlignmentSummary s = alignmentSummary();
    if (s.projection.size() != 9)
        return {};
    return matrixBlockOpening(summaryText("Projection Matrix:")) + matrixLines(s.projection, 6) + QStringLiteral("</pre>");
}

QString StreamInfo::alignmentWarningText() const
{
    const AlignmentSummary s = alignmentSummary();
    if (s.resolutionMismatch) {
        const QString notApplied = alignmentModeText(s.imageSize, s.resolution, streamSensorModes);
        return notApplied.isEmpty() ? resolutionWarning("Alignment created for", s.imageSize, s.resolution) : notApplied;
    }
    return s.hasAlignment ? QString() : summaryText("Align your camera to the workspace.");
}

QString StreamInfo::calibrationInfoHtml() const
{
    const CalibrationSummary s = calibrationSummary();
    if (!s.hasCalibration)
        return QStringLiteral("<p><i>%1</i></p>").arg(summaryText("No calibration selected"));
    QString html = QStringLiteral("<table style='width:100%;'>");
    if (!s.calibrationName.isEmpty())
        html += tableRow(summaryText("Calibration Name:"), s.calibrationName.toHtmlEscaped());
    html += tableRow(summaryText("Camera Name:"), s.cameraName.isEmpty() ? summaryText("Missing (Legacy Calibration)")
                                                                       : s.cameraName.toHtmlEscaped());
    html += tableRow(summaryText("Calibration Type:"), s.fisheye ? summaryText("Fisheye") : summaryText("Standard"));
    if (isUsableSize(s.calibratedSize))
        html += sizeRow(s.calibratedSize);
    return html + QStringLiteral("</table>");
}

QString StreamInfo::calibrationMatrixHtml() const
{
    const CalibrationSummary s = calibrationSummary();
    QString html;
    if (s.cameraMatrix.size() >= 9)
        html += matrixBlockOpening(summaryText("Camera Matrix:")) + matrixLines(s.cameraMatrix, 4) + QStringLiteral("</pre>");
    if (!s.distortion.isEmpty()) {
        QStringList coefficients;
        for (double c : s.distortion)
            coefficients.append(QString::number(c, 'f', 6));
        html += matrixBlockOpening(summaryText("Distortion Coefficients:")) + coefficients.join(QLatin1Char('\n'))
            + QStringLiteral("</pre>");
    }
    return html;
}

QString StreamInfo::calibrationWarningText() const
{
    const CalibrationSummary s = calibrationSummary();
    if (!s.resolutionMismatch)
        return {};
    const QString notApplied = calibrationModeText(s.calibratedSize, s.resolution, streamSensorModes);
    return notApplied.isEmpty() ? resolutionWarning("Calibration created for", s.calibratedSize, s.resolution) : notApplied;
}

QList<StreamAlert> StreamInfo::alerts(bool hasSource) const
{
    QList<StreamAlert> list;
    if (!hasSource)
        list.append({0, QStringLiteral("no_source"), summaryText("Select valid camera source.")});
    const int calibration = calibrationStatus();
    const int alignment = alignmentStatus();
    if (calibration == 2)
        list.append({0, QStringLiteral("uncalibrated"), summaryText("Run/select valid lens calibration.")});
    if (alignment == 2)
        list.append({0, QStringLiteral("unaligned"), summaryText("Run/select valid camera to workspace alignment.")});
    const QString warning = selectedCalibrationError();
    if (!warning.isEmpty() && calibration == 1)
        list.append({1, QStringLiteral("calibration_warning"), warning});
    const QString error = selectedAlignmentError();
    if (!error.isEmpty() && alignment == 1)
        list.append({1, QStringLiteral("alignment_warning"), error});
    const AlignmentEntry* entry = selectedAlignment();
    if (entry && entry->alignment && entry->alignment->MountType != streamMountType) {
        list.append({1, QStringLiteral("mount_type_mismatch"),
                     summaryText("Alignment mount type does not match selected mount type.")});
    }
    if (alignmentCalibrationMismatch()) {
        list.append({1, QStringLiteral("alignment_calib_mismatch"),
                     summaryText("Alignment was created with a different calibration than is currently selected.")});
    }
    return list;
}

} // namespace Vision
