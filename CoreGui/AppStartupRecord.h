#pragma once

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "machinehead/ToolModel.h"
#include "undo/UndoHistory.h"
#include "shapes/text/VariableText.h"
#include "device/WorkspaceExtents.h"

#include <QString>

class Connection;
class InstanceSettings;
class ProjectDocument;
class Protocol;
struct UserDevice;

// The program's global state. One record, created on first use on the GUI
// thread after the QApplication exists (its members are QObjects, so it must
// never be built by a static initialiser) and destroyed with the application.
// Add further global members here, each with its accessor below.
struct AppStartupRecord {
    ToolModel toolModel;
    WorkspaceExtents workspace;
    LayerTables layerTables;
    // Units of the design views, of the machine-control panels, and the
    // preferences' default (which templates and job comments use).
    DisplayUnits designUnits;
    DisplayUnits controlUnits;
    DisplayUnits defaultUnits;
    VariableText variableText;
    // Set while output, framing, conversion or the test button needs text
    // templates evaluated; text shapes show them as typed otherwise.
    bool evaluateVariableText = false;
    // Set by the canvas tools while the user drags shapes or nodes; text
    // shapes skip their (slow) weld while it is set.
    bool interactiveDragActive = false;
    // The selected machine, null when none. Owned by the preferences' device
    // list; this only points to it.
    UserDevice* device = nullptr;
    // The open project, null while none is open. The main window creates and
    // owns it; this only points to it.
    ProjectDocument* document = nullptr;
    // The layer whose palette button is checked; -1 while none is.
    int currentLayerIndex = -1;
    // The settings folder, fixed by its first lookup; empty until then.
    QString settingsFolderCache;
    // The per-user start-up settings (one running copy or many); main creates
    // it before the single-copy check and deletes it at shutdown.
    InstanceSettings* instanceSettings = nullptr;
    // Templates for new vector layers and new image layers.
    CutSetting defaultCutSetting;
    CutSetting defaultImageCutSetting;
    // The selected device's transport and driver, null while none is
    // selected. The main window creates and releases them with the device.
    Connection* connection = nullptr;
    Protocol* protocol = nullptr;
    // Line counter the G-code drivers keep while they write or send a job.
    int gcodeLineNumber = 0;
    // Set while the main window closes; cleared when the user cancels.
    bool appClosing = false;
    UndoHistory undoHistory; // destroyed first: its commands may point at the rest
};

// The record; creates it on first use. The first use must be on the GUI
// thread, so that its objects belong to that thread (main does this by
// connecting the machine-head model at start-up).
AppStartupRecord& appStartupRecord();

// The record when it exists, without creating it (for code that may run
// while the application shuts down).
AppStartupRecord* existingAppStartupRecord();

ToolModel& toolModel();
WorkspaceExtents& workspaceExtents();
UndoHistory& undoHistory();
UserDevice* currentDevice();
DisplayUnits& designUnits();
DisplayUnits& controlUnits();
DisplayUnits& defaultUnits();
VariableText& variableText();
ProjectDocument* currentDocument();
void setCurrentDocument(ProjectDocument* document);
// Set while the main window closes (its layout code skips work then).
bool& appClosing();

// Destroys the record; the next access creates a fresh one. Tests use it to
// start every case from the state of a new program.
void resetAppStartupRecord();
