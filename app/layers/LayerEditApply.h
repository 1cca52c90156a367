#pragma once

#include "dialogs/CutSettingTabPreview.h"

#include <QList>

#include <functional>

class CutSetting;
class ProjectDocument;
class UndoHistory;

// Where an edit of the layers goes: the history that records the step, and
// the layer list's refresh of all its rows or of one layer's row (either may
// be empty).
// hook-given: by the layer panel; the tests leave them empty
struct LayerEditTarget {
    UndoHistory& history;
    std::function<void()> listChanged;
    std::function<void(CutSetting* layer)> rowChanged;
};

// Records what the full layer editor changed: every layer is compared with
// its edited copy, and the differences go into the undo history as one step
// "Change cut settings". A few single-field changes become one field command
// each; structural changes, tab changes, more than six fields or a field
// without a command of its own replace the whole layer. The editor's live
// tab changes (cleared tabs, switched tab modes, already applied) open the
// step, oldest first; without them a tab clearing request or a switch of the
// tab mode adds its own tab commands. Every changed layer ends
// equal to its copy; its shapes are marked for rebuilding, and the list is
// told (the whole list when a layer's parameter set count changed, else the
// layer's row). Nothing is recorded when no layer differs.
// Returns whether a step was recorded.
bool applyEditedLayers(const QList<CutSetting*>& layers, const QList<CutSetting>& edited, ProjectDocument* document,
                       const LayerEditTarget& target, LiveTabSteps liveTabSteps = {});

// Whether a layer's differences (field ids) need the whole layer replaced.
bool needsWholeLayerReplacement(const QList<int>& differences);
