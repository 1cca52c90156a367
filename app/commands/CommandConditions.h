#pragma once

class AppContext;
class ProjectDocument;
class QAction;
class Shape;

#include <QList>
struct SelectionSummary;

// The conditions the command rows are enabled by, over the window's context.
// The selection's summary is computed once per refresh of the states (see
// forgetSelectionSummary), not once per row.

// Whether the canvas tool lets commands change the shapes now (true before
// the canvas exists and while no tool is active).
bool toolAllowsCommands(const AppContext& context);
// The summary of the current selection.
const SelectionSummary& selectionSummary(const AppContext& context);
// The next selectionSummary computes afresh; the table calls it before it
// asks its rows, since the selection may have changed since the last time.
void forgetSelectionSummary();

bool projectOpen(const AppContext& context);
bool anySelected(const AppContext& context);
bool anySelectedAndToolAllows(const AppContext& context);
// Some shape is selected that may move: not all locked or texts on a path.
bool movableSelection(const AppContext& context);
bool severalSelectedAndToolAllows(const AppContext& context);
bool severalMovableSelected(const AppContext& context);
bool moreThanTwoSelected(const AppContext& context);
bool oneSelectedAndToolAllows(const AppContext& context);

// The current project while the canvas tool lets commands change it; null
// otherwise.
ProjectDocument* editableDocument(const AppContext& context);
// The window's action of that object name; null when there is none.
QAction* windowAction(const AppContext& context, const char* actionName);
// The selection's unlocked top-level shapes, or the whole drawing's when
// nothing is selected.
QList<Shape*> unlockedScope(const QList<Shape*>& selected, const ProjectDocument& document);
