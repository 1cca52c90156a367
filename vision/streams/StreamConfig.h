#pragma once

#include <QColor>
#include <QPointF>

#include <array>
#include <functional>
#include <optional>

namespace Vision {

// The canvas configuration the player gives each new stream; the frame
// processing reads it.
struct StreamConfig {
    std::array<double, 4> background{72, 72, 72, 255}; // blue, green, red, alpha
    std::function<std::optional<QPointF>()> workspaceSize; // millimetres
    std::function<QPointF()> overheadOrigin;
    bool mirrorX = false;
    bool mirrorY = false;
    std::function<QPointF(QPointF)> axisMapping;
    std::function<std::optional<QPointF>()> headPosition;
    QColor themeColour;
    float cameraModeRate = 1.0f; // the capture rate of a camera with no rate of its own
};

} // namespace Vision
