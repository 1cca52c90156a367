#pragma once

#include "cutsettings/CutSetting.h"
#include "undo/UndoNode.h"

// Replaces a layer's whole cut setting. Without field mode the target takes
// everything of the replacement, name and priority included; in field mode
// (reset to defaults) only the processing values, so the target keeps its
// name, layer, priority and use count. Undo and redo are the same exchange
// of the target with the kept other state.
class UndoReplaceCutSetting : public UndoNode
{
public:
    UndoReplaceCutSetting(CutSetting* target, const CutSetting& replacement, bool fieldMode);

    QString name() const override { return QStringLiteral("Change cut settings"); }
    void undo() override { swap(); }
    void redo() override { swap(); }

private:
    void swap();

    CutSetting* target;
    CutSetting other;
    bool fieldMode;
};
