#pragma once

#include "laser/framework/ProtocolMsgCallback.h"

#include <QList>

#include <functional>

class ArtLibrary;
class AutosaveKeeper;
class CutBuilder;
class DisplaySleepWatch;
class EditWindow;
class HotkeySet;
class JobRoad;
class LaserShutdown;
class MachineSession;
class Preferences;
class ProjectDocument;
class ProjectSession;
class QDialog;
class QString;
class QWidget;
class Shape;
class ShapeListSelection;
class JobRoad;
class UndoHistory;
struct UserDevice;
enum ToolId : int; // canvas/ToolId.h

// The galvo run tools that mark a built job in slices while an extra axis
// moves the work piece: a rotary, or a linear axis (split marking).
enum class MarkingRunnerKind { Rotary, Split };

// What the window lends the program's features: the sessions (the open
// project, the selected machine, the preferences), the selection and view,
// the message queue, a parent for dialogs and the autosave keeper. Features
// and commands take it by reference in place of the window, so they include
// no window header and reach no process-wide state, and a test hands them a
// small fake. The window implements it for its lifetime.
class AppContext
{
public:
    virtual ~AppContext() = default;

    // The open project: document, undo history, design units, workspace.
    virtual ProjectSession& project() const = 0;
    // The selected machine: device, driver, connection, head model, control units.
    virtual MachineSession& machine() const = 0;
    // The preferences record; null while none is loaded.
    virtual Preferences* preferences() const = 0;

    // The current project (project().document()); null while none is open.
    ProjectDocument* document() const;
    virtual ShapeListSelection& selection() = 0;
    virtual const ShapeListSelection& selection() const = 0;
    // The drawing view; null before the window has built it.
    virtual EditWindow* canvas() const = 0;
    // project().undo()
    UndoHistory& undo() const;
    // Queues a message as a driver would report it: errors raise the
    // console, a status text goes to the status line.
    virtual void showMessage(ProtocolMessageLevel level, const QString& text) = 0;
    // A command's outcome, highlighted in the status line until the next
    // status (info: as a note, else as a success), where a plain status
    // message would pass unseen.
    virtual void showStatusMessage(const QString& text, bool info) = 0;
    // The parent of the feature's dialogs and message boxes.
    virtual QWidget* dialogParent() const = 0;
    // The selected machine record (machine().device()); null when none is.
    UserDevice* currentDevice() const;
    virtual AutosaveKeeper* autosave() const = 0;
    // Switches the canvas to the tool (canvas/ToolId.h). The window owns the
    // switch: it ends the measure dialog and the timed tools with their tool
    // and checks the tool's action, which the canvas alone cannot.
    virtual void selectTool(ToolId tool) = 0;
    // Shows a tool dialog beside the canvas, which stays usable (and the
    // laser dock with keepLaserDock) while the rest of the window waits;
    // closed runs with the dialog's result, after which the dialog is
    // deleted later. False, with nothing changed, while another tool dialog
    // is open or in a context without one.
    virtual bool showToolWindow(QDialog* dialog, bool keepLaserDock, std::function<void(int result)> closed)
    {
        (void)dialog, (void)keepLaserDock, (void)closed;
        return false;
    }
    // showToolWindow keeping these widgets (and their ancestors) usable too:
    // the Move dock's panel, for a tool the user jogs the head beside.
    virtual bool showToolWindowKeeping(QDialog* dialog, const QList<QWidget*>& keep,
                                       std::function<void(int result)> closed)
    {
        (void)dialog, (void)keep, (void)closed;
        return false;
    }
    // The managed preference profiles changed: the window lists them again.
    virtual void profilesChanged() {}
    // Something the commands' states depend on changed outside the project
    // (the downloaded documentation index): the window sets them again.
    virtual void commandStatesChanged() {}
    // The current device record's settings were edited and the driver has
    // read them: the window fits its device controls (material height, test
    // fire) to them again.
    virtual void deviceSettingsChanged() {}
    // The rotary set-up closed: the window's rotary controls read the
    // driver and the record again.
    virtual void rotarySettingsChanged() {}
    // The job origin marker follows mirrored rotary output (true) or not.
    virtual void resetOriginMarker(bool mirrored) { (void)mirrored; }
    // The routine that brings the machine to rest on every way out; null
    // where there is none (a test's context).
    virtual LaserShutdown* laserShutdown() const { return nullptr; }
    // A device notice waits beside the window for the user's answer (the size
    // notice): it is brought to the front and true returned, so that Start
    // can say why it waits; false when none does.
    virtual bool raiseWaitingNotice() { return false; }
    // The Start gate of the window's job road (JobRoad::checkStart), for a
    // feature that starts a job the road does not build (a file stored on
    // the controller or on disk), over where; true to go on. A context
    // without a job road starts nothing.
    virtual bool checkStart(QWidget* where)
    {
        (void)where;
        return false;
    }
    // The watch over the display's power that Start consults; null where
    // none runs (a test's context).
    virtual DisplaySleepWatch* displaySleep() const { return nullptr; }
    // The registry of the window's key bindings (hotkeys/); null in a context
    // without a window.
    virtual HotkeySet* hotkeys() const { return nullptr; }
    // The key bindings changed: the window's menu titles give their "&"
    // letters up to the Alt hotkeys, and take back those no hotkey holds.
    virtual void fixMenuMnemonics() {}
    // Stores the window's own state in the preferences and saves them, the
    // previous file kept as a dated backup; false when that failed or there
    // is no window.
    virtual bool savePreferences() { return false; }
    // An art library was loaded from a new file: the art library dock lists
    // it without selecting it.
    virtual void artLibraryLoaded(ArtLibrary* library) { (void)library; }
    // The preferences' material libraries changed: the material library dock
    // lists them again.
    virtual void materialLibrariesChanged() {}
    // A galvo job of the kind marks slice by slice: the road has built it
    // into cuts from shapes, and the window runs that marking runner modally
    // over it (with the road's output transform, the current driver and
    // device). False, with nothing run, where there is no such runner.
    virtual bool runMarkingRunner(MarkingRunnerKind kind, JobRoad& road, CutBuilder& cuts, const QList<Shape*>& shapes)
    {
        (void)kind, (void)road, (void)cuts, (void)shapes;
        return false;
    }
};
