#include "base/ShapeXmlNumbers.h"

#include <cmath>

QString shapeFloatText(float value, int precision)
{
    return QString::number(double(value), 'g', precision);
}

qint32 shapeIntValue(QStringView text)
{
    bool ok = false;
    const qint32 v = text.toInt(&ok);
    return ok ? v : 0;
}

float shapeFloatValue(QStringView text)
{
    bool ok = false;
    const float v = text.toFloat(&ok);
    // "nan" and "inf" convert, but would poison bounds and transforms.
    return ok && std::isfinite(v) ? v : 0.0f;
}
