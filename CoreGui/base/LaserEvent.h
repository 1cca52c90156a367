#pragma once

#include <QEvent>

class QObject;

// Application event codes. Components announce a change with one of these and
// the registered receiver (the main window) refreshes what depends on it.
enum LaserEventCode : int {
    LE_Repaint = 1001,
    LE_ViewSettingsChanged = 1002,
    LE_SettingsChanged = 1003,
    LE_CanvasKeyState = 1005,
    LE_TransformsChanged = 1006,
    LE_UndoHistoryChanged = 1007,
    LE_UndoPerformed = 1008,
    LE_ProjectReplaced = 1009,
    LE_ShapesAddedRemoved = 1010,
    LE_MaterialHeightChanged = 1011,
    LE_ShapesChanged = 1012,
    LE_SelectionChanged = 1013,
    LE_ShapePropertiesChanged = 1014,
    LE_LayerListChanged = 1015,
    LE_LayerSelectionChanged = 1016,
    LE_CutSettingChanged = 1017,     // arg: the CutSetting
    LE_SelectedLayerChanged = 1018,  // the main window's layer selection or layer list changed
    LE_DeviceProfilesChanged = 1019,
    LE_CanvasFocus = 1020,
    LE_Reserved1021 = 1021,
    LE_TabsChanged = 1023,
    LE_ToolFinished = 1024,
    LE_JobFinished = 1025,
    LE_SavePreferences = 1026,
    LE_HeadMovedByProgram = 1027,
    LE_WorkspaceOriginChanged = 1029,
    LE_WorkspaceSizeChanged = 1030,
    LE_ReloadPreferences = 1031,
    LE_DeviceSound = 1032,
    LE_FeederOptionsChanged = 1033,
    LE_CameraNotice = 1034,
    LE_CameraControlsRefresh = 1035,
    LE_SelectLayerVectors = 1036,
    LE_DeviceWizardDone = 1037,
    LE_DeviceSettingsAccepted = 1039,
    LE_CameraPrefsChanged = 1040,    // arg: the camera record, or none
    LE_CameraControlsUpdate = 1041,  // arg: the camera record
    LE_ToolSettingsChanged = 1042,   // arg: the object that made the change
    LE_ToolStateChanged = 1043,      // arg: the object that made the change
    LE_ControlUnitsChanged = 1044,
};

// An application event that carries only its code (the event type).
class LaserEvent : public QEvent
{
public:
    explicit LaserEvent(int code) : QEvent(static_cast<QEvent::Type>(code)) {}
    int code() const { return static_cast<int>(type()); }
};

// An application event with one untyped argument whose meaning depends on the code.
class LaserEvent_Arg : public LaserEvent
{
public:
    LaserEvent_Arg(int code, void* argument) : LaserEvent(code), arg(argument) {}
    void* arg;
};

// The argument of an application event: null for a plain LaserEvent, even when
// its code normally carries one.
void* laserEventArg(const QEvent* event);

// The one receiver of application events. Null until the main window registers;
// while null, sending returns false and posting drops the event.
void setLaserEventTarget(QObject* target);
QObject* laserEventTarget();

// Synchronous delivery on the GUI thread; returns the receiver's result.
bool sendLaserEvent(int code);
bool sendLaserEventArg(int code, void* arg);
// Queued delivery, safe from any thread; the event queue owns the event.
void postLaserEvent(int code);
// Common delivery step of the send functions: times the delivery while the
// debug log is open.
bool dispatchLaserEvent(LaserEvent* event);
// Delivery time as logged: nanoseconds rounded to the nearest microsecond.
qint64 laserEventMicros(qint64 nanos);
