#pragma once

#include <QList>
#include <QString>

class Shape;
class UndoHistory;

// The align, distribute, move-together and make-same-size operations of the
// arrange commands. Each takes the selection in selection order, derives its
// working list (locked shapes stay, one may be the fixed reference), measures
// the shapes' bounds in document millimetres (y up) and records its changes
// on the given undo history as one entry. Too few shapes record nothing.

// Which edge (or the centre) of each shape meets the reference's.
enum class AlignEdge : int { Minimum = 0, Centre = 1, Maximum = 2 };
enum class ArrangeAxis : int { X = 0, Y = 1 };
enum class DistributeMode : int { Centred = 0, Spaced = 1 };

// Moves along X so that the edges meet the last shape's; the entry is "Align "
// followed by word, and holds a move for every shape (zero moves too).
void alignHorizontal(UndoHistory& history, const QList<Shape*>& selection, AlignEdge edge, const QString& word);
// The same along Y; shapes already in place get no move.
void alignVertical(UndoHistory& history, const QList<Shape*>& selection, AlignEdge edge, const QString& word);
// Both centres onto the last shape's centre.
void alignCenters(UndoHistory& history, const QList<Shape*>& selection);
// Spreads the inner shapes between the outermost two along the axis, with
// even centre steps (Centred) or even gaps (Spaced): one "Set selection
// positions" step. Needs three shapes.
void distributeShapes(UndoHistory& history, DistributeMode mode, const QList<Shape*>& selection, ArrangeAxis axis);
// Scales every shape to the last shape's width (height), each about its own
// centre; uniform scales both axes. A reference thinner than the smallest
// measurable size records nothing.
void makeSameWidth(UndoHistory& history, const QList<Shape*>& selection, bool uniform);
void makeSameHeight(UndoHistory& history, const QList<Shape*>& selection, bool uniform);
// Packs the other shapes edge to edge against the last shape along the axis,
// each on the side of it where its centre lies.
void moveTogether(UndoHistory& history, const QList<Shape*>& selection, ArrangeAxis axis);
