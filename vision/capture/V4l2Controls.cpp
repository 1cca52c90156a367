#include "capture/V4l2Controls.h"

#include "capture/V4l2Node.h"

#include <cmath>

namespace {

// How a control's automatic mode is switched.
enum class AutoKind { None, Switch, ExposureMenu };

struct ControlIds {
    quint32 value = 0; // 0: V4L2 has no such control
    quint32 automatic = 0;
    AutoKind autoKind = AutoKind::None;
};

ControlIds idsOf(CameraControl control)
{
    switch (control) {
    case CameraControl::Contrast:
        return {V4L2_CID_CONTRAST};
    case CameraControl::Brightness:
        return {V4L2_CID_BRIGHTNESS};
    case CameraControl::Exposure:
        return {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO, AutoKind::ExposureMenu};
    case CameraControl::WhiteBalance:
        return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE, AutoKind::Switch};
    case CameraControl::Focus:
        return {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO, AutoKind::Switch};
    case CameraControl::Pan:
        return {V4L2_CID_PAN_ABSOLUTE};
    case CameraControl::Tilt:
        return {V4L2_CID_TILT_ABSOLUTE};
    case CameraControl::Roll:
        return {};
    case CameraControl::Zoom:
        return {V4L2_CID_ZOOM_ABSOLUTE};
    case CameraControl::Hue:
        return {V4L2_CID_HUE, V4L2_CID_HUE_AUTO, AutoKind::Switch};
    case CameraControl::BacklightCompensation:
        return {V4L2_CID_BACKLIGHT_COMPENSATION};
    case CameraControl::Gamma:
        return {V4L2_CID_GAMMA};
    case CameraControl::Gain:
        return {V4L2_CID_GAIN};
    case CameraControl::Saturation:
        return {V4L2_CID_SATURATION};
    case CameraControl::Sharpness:
        return {V4L2_CID_SHARPNESS};
    case CameraControl::PowerLineFrequency: // a menu: 0 off, 1 50 Hz, 2 60 Hz (3 automatic)
        return {V4L2_CID_POWER_LINE_FREQUENCY};
    }
    return {};
}

// The control's description; false when the node has no such enabled control.
bool queryControl(const V4l2Node& node, quint32 id, v4l2_queryctrl& description)
{
    description = {};
    description.id = id;
    return id != 0 && node.tryControl(VIDIOC_QUERYCTRL, &description)
           && !(description.flags & V4L2_CTRL_FLAG_DISABLED);
}

qint32 readControlValue(const V4l2Node& node, quint32 id)
{
    v4l2_control value{id, 0};
    node.control(VIDIOC_G_CTRL, &value, "VIDIOC_G_CTRL");
    return value.value;
}

void writeControlValue(const V4l2Node& node, quint32 id, qint32 value)
{
    v4l2_control setting{id, value};
    node.control(VIDIOC_S_CTRL, &setting, "VIDIOC_S_CTRL");
}

} // namespace

ControlState readV4l2Control(const V4l2Node& node, CameraControl control)
{
    const ControlIds ids = idsOf(control);
    ControlState state;
    v4l2_queryctrl description;
    if (!queryControl(node, ids.value, description))
        return state;
    state.present = true;
    state.supported = true;
    state.defaultValue = description.default_value;
    state.minimum = description.minimum;
    state.maximum = description.maximum;
    state.step = description.step;
    state.value = readControlValue(node, ids.value);
    v4l2_queryctrl automatic;
    if (ids.autoKind != AutoKind::None && queryControl(node, ids.automatic, automatic)) {
        state.hasAuto = true;
        const qint32 mode = readControlValue(node, ids.automatic);
        state.autoOn = ids.autoKind == AutoKind::ExposureMenu ? mode != V4L2_EXPOSURE_MANUAL : mode != 0;
    }
    return state;
}

void setV4l2ControlAuto(const V4l2Node& node, CameraControl control, bool on)
{
    const ControlIds ids = idsOf(control);
    if (ids.autoKind == AutoKind::Switch) {
        writeControlValue(node, ids.automatic, on ? 1 : 0);
    } else if (ids.autoKind == AutoKind::ExposureMenu) {
        if (!on) {
            writeControlValue(node, ids.automatic, V4L2_EXPOSURE_MANUAL);
            return;
        }
        // USB cameras mostly offer only the aperture-priority automatic mode.
        v4l2_control setting{ids.automatic, V4L2_EXPOSURE_APERTURE_PRIORITY};
        if (!node.tryControl(VIDIOC_S_CTRL, &setting))
            writeControlValue(node, ids.automatic, V4L2_EXPOSURE_AUTO);
    }
}

void setV4l2ControlValue(const V4l2Node& node, CameraControl control, double value)
{
    const ControlIds ids = idsOf(control);
    if (ids.value != 0)
        writeControlValue(node, ids.value, qint32(std::lround(value)));
}
