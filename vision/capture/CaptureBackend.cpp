#include "capture/CaptureBackend.h"

CaptureError::CaptureError(int code, const QString& message) : std::runtime_error(message.toStdString()), errorCode(code)
{
}

QString CaptureError::logText() const
{
    return QStringLiteral("hr=0x%1 %2").arg(quint32(errorCode), 0, 16).arg(message());
}

float CaptureMode::fps() const
{
    // The interval is seconds per frame; the rate is its inverse, in single precision.
    return intervalNumerator == 0 ? 0.0f : float(intervalDenominator) / float(intervalNumerator);
}

QList<CaptureMode> flattenModes(const QList<CaptureFormatSizes>& formats)
{
    QList<CaptureMode> modes;
    for (const CaptureFormatSizes& format : formats)
        for (const CaptureFormatSizes::Size& size : format.sizes)
            for (const auto& [numerator, denominator] : size.intervals)
                modes.append({format.mediaType, size.size, numerator, denominator, size.window});
    return modes;
}
