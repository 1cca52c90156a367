#include "mainwindow/LaserEventSignals.h"

#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include "base/LaserEvent.h"

namespace {

// The instance settings' option that the settings dialog announces by its number.
constexpr int instanceSettingChangedCode = 1004;

} // namespace

LaserEventSignals::LaserEventSignals(ProjectSession& project, MachineSession& machine, QObject* parent)
    : QObject(parent), project(project), machine(machine)
{
}

bool LaserEventSignals::announce(const QEvent& event)
{
    void* arg = laserEventArg(&event);
    ProjectSession* p = &project;
    MachineSession* m = &machine;
    switch (static_cast<int>(event.type())) {
    case LE_Repaint: emit p->repaintRequested(); break;
    case LE_ViewSettingsChanged: emit p->viewChanged(); break;
    case LE_CanvasKeyState: emit p->canvasKeyStateChanged(); break;
    case LE_TransformsChanged: emit p->transformsChanged(); break;
    case LE_UndoHistoryChanged: emit p->undoHistoryChanged(); break;
    case LE_UndoPerformed: emit p->undoPerformed(); break;
    case LE_ProjectReplaced: emit p->projectReplaced(); break;
    case LE_ShapesAddedRemoved: emit p->shapesAddedRemoved(); break;
    case LE_MaterialHeightChanged: emit p->materialHeightChanged(); break;
    case LE_ShapesChanged: emit p->shapesChanged(); break;
    case LE_SelectionChanged: emit p->selectionChanged(); break;
    case LE_ShapePropertiesChanged: emit p->shapePropertiesChanged(); break;
    case LE_LayerListChanged: emit p->layerListChanged(); break;
    case LE_LayerSelectionChanged: emit p->layerSelectionChanged(); break;
    case LE_CutSettingChanged: emit p->cutSettingChanged(static_cast<CutSetting*>(arg)); break;
    case LE_SelectedLayerChanged: emit p->selectedLayerChanged(); break;
    case LE_CanvasFocus: emit p->canvasFocusRequested(); break;
    case LE_TabsChanged: emit p->tabsChanged(); break;
    case LE_ToolFinished: emit p->toolFinished(); break;
    case LE_WorkspaceSizeChanged: emit p->workspaceSizeChanged(); break;
    case LE_SelectLayerVectors: emit p->selectLayerVectorsRequested(); break;
    case LE_SettingsChanged: emit m->deviceChanged(); break;
    case instanceSettingChangedCode: emit m->instanceSettingChanged(); break;
    case LE_DeviceProfilesChanged: emit m->deviceProfilesChanged(); break;
    case LE_JobFinished: emit m->jobFinished(); break;
    case LE_HeadMovedByProgram: emit m->headMovedByProgram(); break;
    case LE_DeviceSound: emit m->transferFailed(); break;
    case LE_FeederOptionsChanged: emit m->feederOptionsChanged(); break;
    case LE_DeviceWizardDone: emit m->deviceWizardDone(); break;
    case LE_ToolSettingsChanged: emit m->toolSettingsChanged(arg); break;
    case LE_ToolStateChanged: emit m->toolStateChanged(); break;
    case LE_ControlUnitsChanged: emit m->controlUnitsChanged(); break;
    case LE_SavePreferences: emit savePreferencesRequested(); break;
    case LE_ReloadPreferences: emit reloadPreferencesRequested(); break;
    case LE_Reserved1021: break; // reserved: taken, followed by none
    case LE_CameraControlsRefresh: emit cameraRecordChanged(nullptr); break;
    case LE_CameraPrefsChanged: emit cameraRecordChanged(static_cast<const UserDeviceCamera*>(arg)); break;
    case LE_CameraControlsUpdate:
        if (arg)
            emit cameraPanelRestart(static_cast<const UserDeviceCamera*>(arg));
        break;
    default: return false;
    }
    return true;
}
