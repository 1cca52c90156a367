#include "device/CalibrationModeFit.h"

#include "device/SensorModes.h"
#include "device/UserDeviceCameraAlignment.h"

#include <QCoreApplication>

namespace {

QString modeSizeText(QSize size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

bool modeSizeKnown(QSize size)
{
    return size.width() > 0 && size.height() > 0;
}

} // namespace

QString calibrationModeText(QSize calibrated, QSize frame, const SensorModes& modes)
{
    if (!modeSizeKnown(calibrated) || !modeSizeKnown(frame) || modes.mapping(calibrated, frame))
        return {};
    return QCoreApplication::translate("CalibrationModeFit", "This calibration was made at %1. Calibrate the lens again for %2.")
        .arg(modeSizeText(calibrated), modeSizeText(frame));
}

QString alignmentModeText(QSize aligned, QSize frame, const SensorModes& modes, const QString& name)
{
    if (!modeSizeKnown(frame) || modes.mapping(aligned, frame))
        return {};
    return alignAgainText(aligned, frame, name);
}

QString alignAgainText(QSize aligned, QSize frame, const QString& name)
{
    if (!name.isEmpty())
        return QCoreApplication::translate("CalibrationModeFit",
                                           "The alignment \u201c%1\u201d was made at %2. Align the camera again for %3.")
            .arg(name, modeSizeText(aligned), modeSizeText(frame));
    return QCoreApplication::translate("CalibrationModeFit", "This alignment was made at %1. Align the camera again for %2.")
        .arg(modeSizeText(aligned), modeSizeText(frame));
}

QString alignmentsModeText(const UserDeviceCameraAlignment* selected,
                           const QList<const UserDeviceCameraAlignment*>& overlay, QSize frame,
                           const SensorModes& modes)
{
    const auto madeAt = [](const UserDeviceCameraAlignment& a) { return QSize(a.imageWidth(), a.imageHeight()); };
    if (selected)
        if (QString text = alignmentModeText(madeAt(*selected), frame, modes); !text.isEmpty())
            return text;
    for (const UserDeviceCameraAlignment* used : overlay) {
        if (!used || used == selected || (selected && used->AlignmentName == selected->AlignmentName))
            continue;
        if (QString text = alignmentModeText(madeAt(*used), frame, modes, used->AlignmentName); !text.isEmpty())
            return text;
    }
    return {};
}
