#include "context/ProjectSession.h"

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
}

void ProjectSession::setDocumentSource(std::function<ProjectDocument*()> source)
{
    documentSource = std::move(source);
}

ProjectSession::~ProjectSession() = default;

ProjectDocument* ProjectSession::document() const
{
    if (documentSource)
        return documentSource();
    return own ? nullptr : currentDocument();
}

UndoHistory& ProjectSession::undo() const
{
    return own ? own->undo : undoHistory();
}

DisplayUnits& ProjectSession::designUnits() const
{
    return own ? own->designUnits : ::designUnits();
}

WorkspaceExtents& ProjectSession::workspace() const
{
    return own ? own->workspace : workspaceExtents();
}
