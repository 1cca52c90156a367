#pragma once

#include "context/SessionState.h"

#include <QObject>

#include <functional>
#include <memory>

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

private:
    struct Own;
    std::unique_ptr<Own> own;
    // hook-default: the session's own document (the program's open project, or none)
    std::function<ProjectDocument*()> documentSource;
};
