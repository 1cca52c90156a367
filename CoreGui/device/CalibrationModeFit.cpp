#include "device/CalibrationModeFit.h"

#include <QCoreApplication>

#include <cmath>
#include <numeric>

namespace {

bool known(QSize size)
{
    return size.width() > 0 && size.height() > 0;
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1 \u00d7 %2").arg(size.width()).arg(size.height());
}

} // namespace

bool calibrationFitsFrame(QSize calibrated, QSize frame)
{
    if (!known(calibrated) || !known(frame))
        return true;
    // Each side as the other one and the calibration's ratio predict it.
    const double heightFromWidth = double(frame.width()) * calibrated.height() / calibrated.width();
    const double widthFromHeight = double(frame.height()) * calibrated.width() / calibrated.height();
    return std::abs(heightFromWidth - frame.height()) <= 1.0 && std::abs(widthFromHeight - frame.width()) <= 1.0;
}

QString aspectRatioText(QSize size)
{
    const int divisor = std::gcd(size.width(), size.height());
    if (divisor <= 0)
        return {};
    return QStringLiteral("%1:%2").arg(size.width() / divisor).arg(size.height() / divisor);
}

QString calibrationModeText(QSize calibrated, QSize frame)
{
    if (calibrationFitsFrame(calibrated, frame))
        return {};
    return QCoreApplication::translate("CalibrationModeFit",
                                       "This calibration was made at %1 (%2). Calibrate the lens again for %3.")
        .arg(sizeText(calibrated), aspectRatioText(calibrated), sizeText(frame));
}

QString alignmentModeText(QSize aligned, QSize frame)
{
    if (calibrationFitsFrame(aligned, frame))
        return {};
    return QCoreApplication::translate("CalibrationModeFit",
                                       "This alignment was made at %1 (%2). Align the camera again for %3.")
        .arg(sizeText(aligned), aspectRatioText(aligned), sizeText(frame));
}
