#include "context/ProjectSession.h"

#include "AppStartupRecord.h"
#include "base/DisplayUnits.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "undo/UndoHistory.h"

struct ProjectSession::Own {
    UndoHistory undo;
    DisplayUnits designUnits;
    WorkspaceExtents workspace;
};

ProjectSession::ProjectSession(SessionState state)
    : own(state == SessionState::Own ? std::make_unique<Own>() : nullptr)
{
    // A history of its own marks the session's document.
    if (own)
        own->undo.setDocumentSource([this] { return document(); });
    // Edited tabs or material height modify the project: marked first, so
    // that every follower (the title) reads the flag as it now is.
    for (auto edit : {&ProjectSession::tabsChanged, &ProjectSession::materialHeightChanged})
        connect(this, edit, this, [this] {
            if (ProjectDocument* project = document())
                project->modified = true;
        });
    // Undoing back to the saved state does not take such a change back.
    connect(this, &ProjectSession::projectDataChanged, this, [this] {
        if (ProjectDocument* project = document())
            project->markChanged();
    });
}

void ProjectSession::setDocumentSource(std::function<ProjectDocument*()> source)
{
    documentSource = std::move(source);
}

ProjectSession::~ProjectSession() = default;

// The program's state is the core's record (see MachineSession).
ProjectDocument* ProjectSession::document() const
{
    if (documentSource)
        return documentSource();
    if (own)
        return nullptr;
    const AppStartupRecord* program = existingAppStartupRecord();
    return program ? program->document : nullptr;
}

UndoHistory& ProjectSession::undo() const
{
    return own ? own->undo : appStartupRecord().undoHistory;
}

DisplayUnits& ProjectSession::designUnits() const
{
    return own ? own->designUnits : appStartupRecord().designUnits;
}

WorkspaceExtents& ProjectSession::workspace() const
{
    return own ? own->workspace : appStartupRecord().workspace;
}
