#pragma once

#include "base/Cancellable.h"
#include "geometry/XForm.h"

#include <QPointer>

#include <array>

class QBoxLayout;
class QDoubleSpinBox;
class QExpandingFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;

// The cameras dock's overlay group: its widgets (owned by the dock's widget
// tree, so only guarded here) and the device's overlay settings as read into
// the dock, with what the running update and the placed bitmap need.
struct CameraOverlayControls {
    QPointer<QGroupBox> group;
    QPointer<QPushButton> updateButton;
    QPointer<QPushButton> traceButton;
    QPointer<QBoxLayout> buttonRow; // the two buttons, side by side unless the group is a column
    QPointer<QExpandingFrame> adjustFrame;
    // Width %, height %, X shift mm, Y shift mm.
    std::array<QPointer<QDoubleSpinBox>, 4> adjust;
    QPointer<QSlider> dpmSlider;
    QPointer<QLabel> dpmLabel;
    QPointer<QSlider> opacitySlider;
    QPointer<QLabel> opacityLabel;

    // "CameraOverlayMinDPM", "CameraOverlayMaxSize", "CameraOverlayDPM", "CameraOverlayOpacity".
    int minDpm = 0;
    int maxSize = 8;
    int chosenDpm = -1;
    float opacity = 1.0f;

    // Set when a newer update replaces the running one.
    Cancellable running;
    // The placement on the bed without the user's adjustment, and the shift
    // that centres the bitmap's own geometry on its origin.
    XForm base;
    XForm centring;
};
