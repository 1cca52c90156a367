#pragma once

#include <QList>
#include <QString>

class ProjectDocument;
class Shape;

// Why the Cut Shapes command refused the selection.
enum class CutShapesOutcome {
    Done,
    TooFewShapes,       // no shape to cut besides the cutter
    CutterNotClosedPath, // the last selected shape is a group, image, text or open
    OutOfRange,          // a filled shape or the cutter has a point the boolean engine cannot take
};

// The message the window shows for a refusal; empty for Done.
QString cutShapesMessage(CutShapesOutcome outcome);

// Cuts the selected shapes with the last selected one (ShapeCut) and replaces
// the whole selection, the cutter included, with a group of what lies
// outside ("Outside") and a group of what lies inside ("Inside"), in one
// undo group "Cut Shapes". Image copies join their group with their mask,
// which becomes their crop. The new groups are selected. Any refusal leaves
// the document and the undo history as they were.
CutShapesOutcome cutShapes(ProjectDocument& document, const QList<Shape*>& selection);
