#include "laser/galvo/GalvoFieldTransform.h"

#include "laser/galvo/GalvoDeviceSettings.h"

double galvoBoardUnitsPerMm(const GalvoDeviceSettings& s, GalvoKind kind)
{
    return kind == GalvoKind::EzCad3 ? 1000.0 : 65535.0 / double(s.fieldSize);
}

XForm galvoFieldTransform(GalvoDeviceSettings& s, GalvoKind kind, bool correctionValid)
{
    if (correctionValid && !s.corScaleOverride) {
        s.galvo1.scale = 1.0f;
        s.galvo2.scale = 1.0f;
    }
    const double g = galvoBoardUnitsPerMm(s, kind);
    const double k1 = s.galvo1.scale;
    const double k2 = s.galvo2.scale;
    const float galvo1 = float(double(s.galvo1.sign) * k1 * g);
    const float galvo2 = float(double(s.galvo2.sign) * k2 * g);
    const XForm axes = s.galvo1IsX ? XForm(galvo1, 0.0f, 0.0f, galvo2, 0.0f, 0.0f)
                                   : XForm(0.0f, galvo2, galvo1, 0.0f, 0.0f, 0.0f);
    XForm rotation;
    rotation.setRotation(s.fieldAngle * 0.017453292f);
    XForm field = rotation * axes;
    const float offsetX = float(double(s.fieldOffsetX) * k1 * g);
    const float offsetY = float(double(s.fieldOffsetY) * k2 * g);
    field.dx = s.galvo1IsX ? offsetX : offsetY;
    field.dy = s.galvo1IsX ? offsetY : offsetX;
    return field;
}

float galvoSpeedFactor(const GalvoDeviceSettings& s)
{
    const float scale = s.galvo1IsX ? s.galvo1.scale : s.galvo2.scale;
    return 65535.0f / s.fieldSize * 1.278f * scale / 1000.0f;
}
