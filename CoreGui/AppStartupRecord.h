#pragma once

#include "base/DisplayUnits.h"
#include "base/PreferenceProfile.h"
#include "cutsettings/CutLibrary.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "document/ArtLibrary.h"
#include "document/ProjectPreferences.h"
#include "machinehead/ToolModel.h"
#include "undo/UndoHistory.h"
#include "shapes/text/TextFont.h"
#include "shapes/text/VariableText.h"
#include "device/WorkspaceExtents.h"
#include "job/PrintAndCutTargets.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class Connection;
class Core_Theme;
class ImageDocument;
class InstanceSettings;
class ProjectDocument;
class Protocol;
class ThemeStyleSheets;
struct UserDevice;

// The preference values that geometry, rendering and image code read. The
// preferences set them when they load or change; readers get these defaults
// while the record does not exist.
struct CorePreferences {
    float outputTolerance = 0.05f;  // mm, curve flattening for output and measures
    float displayTolerance = 1.0f;  // mm, curve flattening for rasterising
    bool deviceMirrorX = false;     // the selected device's mirror flags
    bool deviceMirrorY = false;
    bool imageSharing = true;       // images entered once in a document's cache
    bool reducedMotion = false;     // "ReduceMotion": no flicker, no sliding
};

// The program's global state. One record, created on first use on the GUI
// thread after the QApplication exists (its members are QObjects, so it must
// never be built by a static initialiser) and destroyed with the application.
// Add further global members here; each accessor is declared beside its type
// and defined in AppStartupRecord.cpp.
struct AppStartupRecord {
    ToolModel toolModel;
    WorkspaceExtents workspace;
    LayerTables layerTables;
    // The current cut library (empty until the library dock opens one); layer
    // links resolve against it.
    CutLibrary cutLibrary;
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
    // Set while the text tool places or edits a text; text shapes skip their
    // weld meanwhile, so every keystroke lays out the glyphs only.
    bool textEditingActive = false;
    // The selected machine, null when none. Owned by the preferences' device
    // list; this only points to it.
    UserDevice* device = nullptr;
    // The open project, null while none is open. The main window creates and
    // owns it; this only points to it.
    ProjectDocument* document = nullptr;
    // The document image shapes enter their images in: the open project, or
    // the one being read. Not owned.
    ImageDocument* imageDocument = nullptr;
    CorePreferences preferences;
    QStringList projectLoadWarnings;
    // Answers for the preferences until the program's store is installed.
    MemoryProjectPreferences builtInPreferences;
    FontRegistry fonts;
    std::vector<std::unique_ptr<ArtLibrary>> artLibraries;
    // The layer whose palette button is checked; -1 while none is.
    int currentLayerIndex = -1;
    // The settings folder, fixed by its first lookup; empty until then.
    QString settingsFolderCache;
    // The preferences profile whose settings folder this copy runs on.
    PreferenceProfile preferenceProfile;
    // The per-user start-up settings (one running copy or many); main creates
    // it before the single-copy check and deletes it at shutdown.
    InstanceSettings* instanceSettings = nullptr;
    // The theme and its style-sheet cache. Their classes belong to the
    // program, whose accessors (appTheme(), appThemeStyleSheets()) create them
    // on first use; shared pointers carry their deleters, so the record
    // destroys them without knowing the classes.
    std::shared_ptr<Core_Theme> theme;
    std::shared_ptr<ThemeStyleSheets> themeStyleSheets;
    // The system locale's decimal point and group separator as number entry
    // fields read them; zero until the main window sets them.
    QChar localeDecimalPoint;
    QChar localeGroupSeparator;
    // The selected device's transport and driver, null while none is
    // selected. The main window creates and releases them with the device.
    Connection* connection = nullptr;
    Protocol* protocol = nullptr;
    // False after every device release and driver creation; set once the
    // first connection, job, frame or send has synchronised the rotary state.
    bool deviceInitialised = false;
    // Line counter the G-code drivers keep while they write or send a job.
    int gcodeLineNumber = 0;
    // Set while the main window closes; cleared when the user cancels.
    bool appClosing = false;
    // Set while a galvo run tool drives a series of jobs: the galvo workers
    // then leave the end-of-job event to it. Read by the workers' threads.
    std::atomic<bool> multiPartRun{false};
    // The two print-and-cut target pairs; the main window installs its hooks.
    PrintAndCutTargets printAndCutTargets;
    UndoHistory undoHistory; // destroyed first: its commands may point at the rest
};

// The record; creates it on first use. The first use must be on the GUI
// thread, so that its objects belong to that thread (main does this by
// connecting the machine-head model at start-up).
AppStartupRecord& appStartupRecord();

// The record when it exists, without creating it (for code that may run
// while the application shuts down).
AppStartupRecord* existingAppStartupRecord();

// Set while the main window closes (its layout code skips work then).
bool& appClosing();

// Whether the current driver has synchronised its rotary state (see the member).
bool& deviceInitialised();

// Destroys the record; the next access creates a fresh one. Tests use it to
// start every case from the state of a new program.
void resetAppStartupRecord();
