#pragma once

#include "undo/UndoNode.h"

#include <QList>

#include <memory>

class CutSetting;

// The output order of the used layers: a layer's priority is its place in the
// order and in the layer list (0 first, -1 unused).

// Brings the used layers (usedLayers()) into list order: unused priorities
// become places after the others, a repeated priority gives the later layer
// a fresh place, then the layers are sorted (cutListOrderLess) and renumbered
// 0, 1, ... directly, outside the undo history.
QList<CutSetting*> orderUsedLayers();

// Lower priority first; equal priorities by the first parameter set's type.
bool cutListOrderLess(const CutSetting* a, const CutSetting* b);

// The order of "Sort Cuts Last": fills and images, then lines, then tool
// layers (by palette slot); within a rank the lower energy (passes x power /
// speed) first. A layer whose speed is 0 or less (or whose energy is not a
// number) follows every finite energy of its rank, by palette slot, so the
// order stays strict for any values.
bool sortCutsLastLess(const CutSetting* a, const CutSetting* b);

// The one undo step that sorts the used layers by sortCutsLastLess, or null
// when the order already is sorted. The command is applied when built.
std::unique_ptr<UndoNode> sortCutsLastCommand();
