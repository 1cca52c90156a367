#include "undo/UndoReplaceCutSetting.h"

#include "base/LaserEvent.h"

UndoReplaceCutSetting::UndoReplaceCutSetting(CutSetting* target, const CutSetting& replacement, bool fieldMode)
    : target(target), fieldMode(fieldMode)
{
    if (fieldMode)
        other.CopyFields(replacement, -1);
    else
        other.Assign(replacement);
    swap();
}

void UndoReplaceCutSetting::swap()
{
    if (fieldMode) {
        CutSetting held;
        held.CopyFields(*target, -1);
        target->CopyFields(other, -1);
        other.CopyFields(held, -1);
    } else {
        const CutSetting held(*target);
        target->Assign(other);
        other.Assign(held);
    }
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEventArg(LE_CutSettingChanged, target);
}
