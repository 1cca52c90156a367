#pragma once

#include <QList>
#include <QString>

#include <utility>

// The camera controls the settings panels show, by id (1 exposure to 13
// anti-flicker; 14 stands for every other name). The names are the keys of
// a VisionCameraSettings map, compared without regard to case.

// How a control's value is shown.
enum class ControlDisplay { Plain = 0, Decimal = 1, Labelled = 2 };
// How a hardware value becomes a display value.
enum class ControlMapping {
    Linear = 0,        // linear onto the display range
    AroundDefault = 1, // linear on either side of the hardware default
    Hardware = 2,      // the hardware value unchanged
};

// The display record of one control.
struct CameraControlRange {
    ControlDisplay display = ControlDisplay::Plain;
    ControlMapping mapping = ControlMapping::Linear;
    double displayMin = 0;
    double displayMax = 100;
    double displayDefault = 0;
    bool hasAuto = false;
    bool resetWithoutAuto = true;
};

// Which settings view asks for its controls.
enum class CameraControlView { Compact = 0, Basic = 1, All = 2 };

constexpr int unknownCameraControl = 14;

QString cameraControlName(int id);
int cameraControlId(const QString& name);
QString cameraControlLabel(int id);
QList<int> cameraControlIdsForView(int view);
CameraControlRange cameraControlRange(int id);
double cameraControlToDisplay(int id, int value, int hardwareMin, int hardwareMax, int hardwareDefault);
int cameraControlFromDisplay(int id, double display, int hardwareMin, int hardwareMax, int hardwareDefault);
// (hardware value, label) pairs for the controls shown with labels.
QList<std::pair<int, QString>> cameraControlValueLabels(int id, int hardwareMin, int hardwareMax);
