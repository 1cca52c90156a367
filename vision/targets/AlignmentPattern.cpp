#include "targets/AlignmentPattern.h"

#include "base/RenderPreferences.h"
#include "device/UserDevice.h"

namespace {

constexpr int headGridColumns = 7;
constexpr double tagPitch = 1.5; // tag sizes between neighbouring tags

QPointF workArea()
{
    const UserDevice* device = currentDevice();
    return device ? QPointF(device->Width, device->Height) : QPointF();
}

} // namespace

PatternFrame::PatternFrame(const AlignmentPattern& pattern)
    : sx(deviceMirrorX() ? -1.0 : 1.0), sy(deviceMirrorY() ? -1.0 : 1.0), l(sx), m(-sy), b(pattern.tagSize),
      w(pattern.width), h(pattern.height)
{
    const QPointF area = workArea();
    centre = {sx * pattern.offsetX + area.x() * 0.5, sy * pattern.offsetY + area.y() * 0.5};
}

QPointF PatternFrame::corner(int k) const
{
    const double x = (k == 0 || k == 3) ? -1.0 : 1.0;
    const double y = k < 2 ? -1.0 : 1.0;
    return {x * w * l / 2.0, y * h * m / 2.0};
}

QPointF PatternFrame::inward(int k) const
{
    const double x = (k == 0 || k == 3) ? 1.0 : -1.0;
    const double y = k < 2 ? 1.0 : -1.0;
    return {x * l, y * m};
}

QPointF PatternFrame::fiducial(int k) const
{
    return centre + corner(k) + inward(k) * (b / 2.0);
}

QPointF PatternFrame::firstTagOffset(int k) const
{
    const QPointF d = inward(k);
    return w > h ? QPointF(tagPitch * b * d.x(), 0.0) : QPointF(0.0, tagPitch * b * d.y());
}

QPointF PatternFrame::secondTagOffset(int k) const
{
    return inward(k) * (tagPitch * b);
}

QPointF PatternFrame::gridCell(int i) const
{
    const int column = i % headGridColumns;
    const int row = i / headGridColumns;
    return {sx * (column - 3) * tagPitch * b, sy * (row - 2) * tagPitch * b};
}
