#include "device/SensorModes.h"

namespace {

bool positive(QSize size)
{
    return size.width() > 0 && size.height() > 0;
}

// Within a sensor pixel either way: the crops of modes that show the same
// area may differ by a rounding.
bool windowWithin(const QRect& inner, const QRect& outer)
{
    return inner.left() >= outer.left() - 1 && inner.top() >= outer.top() - 1 && inner.right() <= outer.right() + 1
        && inner.bottom() <= outer.bottom() + 1;
}

bool sameWindowArea(const QRect& a, const QRect& b)
{
    return windowWithin(a, b) && windowWithin(b, a);
}

// One axis: the frame's pixel centre on the sensor, as a pixel index of the made frame.
std::pair<double, double> axisMapping(double frameStart, double frameSpan, int framePixels, double madeStart,
                                      double madeSpan, int madePixels)
{
    const double frameStep = frameSpan / framePixels;   // sensor pixels per frame pixel
    const double madeScale = madePixels / madeSpan;      // made pixels per sensor pixel
    const double scale = frameStep * madeScale;
    const double offset = (frameStart - madeStart + 0.5 * frameStep) * madeScale - 0.5;
    return {scale, offset};
}

} // namespace

cv::Matx33d FrameMapping::matrix() const
{
    return {scaleX, 0.0, offsetX, 0.0, scaleY, offsetY, 0.0, 0.0, 1.0};
}

void SensorModes::add(QSize frame, const std::optional<SensorWindow>& window)
{
    for (Mode& mode : modes) {
        if (mode.frame != frame)
            continue;
        if (mode.window != window)
            mode.window.reset();
        return;
    }
    const bool usable = window && window->crop.width() > 0 && window->crop.height() > 0
        && window->pixelAspect.width() > 0 && window->pixelAspect.height() > 0;
    modes.append({frame, usable ? window : std::nullopt});
}

std::optional<SensorWindow> SensorModes::window(QSize frame) const
{
    for (const Mode& mode : modes)
        if (mode.frame == frame)
            return mode.window;
    return std::nullopt;
}

std::optional<FrameMapping> SensorModes::mapping(QSize made, QSize frame) const
{
    if (!positive(made) || !positive(frame))
        return std::nullopt;
    if (made == frame)
        return FrameMapping{};
    const std::optional<SensorWindow> madeWindow = window(made);
    const std::optional<SensorWindow> frameWindow = window(frame);
    if (!madeWindow || !frameWindow || madeWindow->pixelAspect != frameWindow->pixelAspect)
        return std::nullopt;
    const QRect& m = madeWindow->crop;
    const QRect& f = frameWindow->crop;
    if (!windowWithin(f, m))
        return std::nullopt;
    FrameMapping mapping;
    std::tie(mapping.scaleX, mapping.offsetX) =
        axisMapping(f.x(), f.width(), frame.width(), m.x(), m.width(), made.width());
    std::tie(mapping.scaleY, mapping.offsetY) =
        axisMapping(f.y(), f.height(), frame.height(), m.y(), m.height(), made.height());
    mapping.sameArea = sameWindowArea(f, m);
    return mapping;
}
