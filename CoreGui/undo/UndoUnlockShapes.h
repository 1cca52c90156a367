#pragma once

#include <QList>

class Shape;
class UndoGroup;

// Adds to the group the steps that unlock the shapes: every group gets one
// (its children follow, nested groups too), any other shape only when it is
// locked. Unlock Shapes records them alone; Convert to Bitmap unlocks what it
// replaces first.
void addUnlockSteps(const QList<Shape*>& shapes, UndoGroup& steps);
