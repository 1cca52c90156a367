#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// A camera's controls: control name ("exposure", "focus", ...) to the
// control's attributes ("name", "has_value", "has_auto", "default", "step",
// "value", "auto", "min", "max"). Registered as "VisionCameraSettings", an
// alias of the map type the toolkit already knows.
using VisionCameraSettings = QMap<QString, QMap<QString, QVariant>>;
