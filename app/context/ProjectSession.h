#pragma once

#include "context/SessionState.h"

#include <QObject>

#include <functional>
#include <memory>

class CutSetting;
class ProjectDocument;
class UndoHistory;
class WorkspaceExtents;
struct DisplayUnits;

// The open project as the program's features reach it: the document, its
// undo history, the design units and the workspace extents, the program's
// or of its own (SessionState).
class ProjectSession : public QObject
{
    Q_OBJECT
public:
    // With its own state: a fresh undo history, units and extents, and no
    // document until a source is set.
    explicit ProjectSession(SessionState state = SessionState::Program);
    ~ProjectSession() override;
    // Where the document comes from (a test's project); empty: the session's own.
    void setDocumentSource(std::function<ProjectDocument*()> source);

    // The open project; null while none is open.
    ProjectDocument* document() const;
    UndoHistory& undo() const;
    DisplayUnits& designUnits() const;
    WorkspaceExtents& workspace() const;

signals:
    // What a feature changed in the project; whoever shows it connects.
    void shapesChanged();      // a shape's geometry or properties
    void shapesAddedRemoved(); // shapes joined or left the document
    void selectionChanged();
    void transformsChanged(); // the selection was moved, scaled or turned
    void undoPerformed();     // an undo or redo replaced shapes
    void viewChanged();       // the view settings (grid, smoothing, ...)
    void shapePropertiesChanged(); // a property of selected shapes (from the undo steps)
    void undoHistoryChanged();     // a step was pushed, undone or dropped
    void projectReplaced();        // another project is open (or none)
    void materialHeightChanged();  // the project's material height
    // A value the project file keeps was changed outside the undo history
    // (the variable text, the start-from choices, auto-feed): the project
    // is marked first, so every follower (the title, autosave) reads it so.
    void projectDataChanged();
    void tabsChanged();            // a shape's tabs were edited
    void layerListChanged();       // layers joined, left or were reordered
    void layerSelectionChanged();  // the layer list's selected row
    void cutSettingChanged(CutSetting* layer); // one layer's settings; null: any
    void selectedLayerChanged();   // the window's selected layer or its list changed
    void workspaceSizeChanged();   // the work area took another size
    void designUnitsChanged();     // the design units took another mode
    // Requests to the view of the project.
    void repaintRequested();
    void canvasKeyStateChanged(); // a held key of the canvas changed: the tool repeats its move
    void canvasFocusRequested();
    void toolFinished(); // a one-shot tool is done: the selection tool takes over
    void selectLayerVectorsRequested(); // the selected layer's shapes become the selection

private:
    struct Own;
    std::unique_ptr<Own> own;
    // hook-default: the session's own document (the program's open project, or none)
    std::function<ProjectDocument*()> documentSource;
};
