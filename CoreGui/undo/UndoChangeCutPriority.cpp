#include "undo/UndoChangeCutPriority.h"

#include "cutsettings/CutSetting.h"
#include "base/LaserEvent.h"
#include "cutsettings/LayerTables.h"

#include <algorithm>

namespace {

void announce()
{
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEvent(LE_LayerListChanged);
}

} // namespace

void shiftCutPriorities(int low, int high, int step)
{
    low = std::max(low, 0); // unused layers (-1) are not in the order
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()}) {
        for (CutSetting* c : *table) {
            if (c->priority >= low && c->priority <= high)
                c->priority += step;
        }
    }
}

UndoChangeCutPriority::UndoChangeCutPriority(CutSetting* setting, int newPriority)
    : setting(setting), oldPriority(setting->priority), newPriority(newPriority)
{
    redo();
}

void UndoChangeCutPriority::redo()
{
    closeGap(1);
    setting->priority = newPriority;
    announce();
}

void UndoChangeCutPriority::undo()
{
    closeGap(-1);
    setting->priority = oldPriority;
    announce();
}

void UndoChangeCutPriority::closeGap(int direction) const
{
    // An unused layer leaves no gap; shifting for it would push the first
    // layer out of the order.
    if (oldPriority < 0)
        return;
    if (oldPriority < newPriority)
        shiftCutPriorities(oldPriority, newPriority, -direction);
    else if (newPriority < oldPriority)
        shiftCutPriorities(newPriority, oldPriority, direction);
}

UndoChangeCutPriority_Bulk::UndoChangeCutPriority_Bulk(const QList<CutSetting*>& settings,
                                                       const QList<int>& newPriorities)
    : settings(settings), newPriorities(newPriorities)
{
    // A caller's short list of priorities leaves the remaining layers alone.
    this->settings.resize(std::min(settings.size(), newPriorities.size()));
    for (const CutSetting* c : std::as_const(this->settings))
        oldPriorities.append(c->priority);
    redo();
}

void UndoChangeCutPriority_Bulk::apply(const QList<int>& priorities)
{
    for (qsizetype i = 0; i < settings.size(); ++i)
        settings[i]->priority = priorities[i];
    announce();
}
