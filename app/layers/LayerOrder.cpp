#include "layers/LayerOrder.h"

#include "document/LayerUse.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "undo/UndoChangeCutPriority.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

enum class SortRank : int { Fill = 0, Line = 1, Tool = 2 };

SortRank sortRank(int type)
{
    switch (type) {
    case CutType_Scan:
    case CutType_Offset:
    case CutType_Image:
        return SortRank::Fill;
    case CutType_Tool:
        return SortRank::Tool;
    default:
        return SortRank::Line;
    }
}

int paletteSlot(const CutSetting* setting)
{
    return setting->layer ? setting->layer->index : -1;
}

// passes x power / speed; NaN when the speed is 0 or less.
double energy(const CutSetting* setting)
{
    const SubLayer& p = setting->ConstParams();
    if (!(p.speed > 0.0f))
        return std::nan("");
    const double power = p.enableLaser1 ? p.maxPower : p.maxPower2;
    return p.numPasses * power / p.speed;
}

} // namespace

bool cutListOrderLess(const CutSetting* a, const CutSetting* b)
{
    if (a->priority != b->priority)
        return a->priority < b->priority;
    return a->ConstParams().type < b->ConstParams().type;
}

QList<CutSetting*> orderUsedLayers()
{
    QList<CutSetting*> layers = usedLayers();
    int top = -1;
    for (const CutSetting* layer : layers)
        top = std::max(top, layer->priority);
    for (CutSetting* layer : layers)
        if (layer->priority == -1)
            layer->priority = ++top;
    for (qsizetype i = 0; i < layers.size(); ++i)
        for (qsizetype j = i + 1; j < layers.size(); ++j)
            if (layers[j]->priority == layers[i]->priority) {
                layers[j]->priority = ++top;
                qDebug() << "Found two cut settings with same priority";
            }
    std::stable_sort(layers.begin(), layers.end(), cutListOrderLess);
    for (qsizetype i = 0; i < layers.size(); ++i)
        layers[i]->priority = int(i);
    return layers;
}

bool sortCutsLastLess(const CutSetting* a, const CutSetting* b)
{
    const SortRank rankA = sortRank(a->ConstParams().type);
    const SortRank rankB = sortRank(b->ConstParams().type);
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == SortRank::Tool)
        return paletteSlot(a) < paletteSlot(b);
    const double energyA = energy(a);
    const double energyB = energy(b);
    const bool finiteA = std::isfinite(energyA);
    const bool finiteB = std::isfinite(energyB);
    if (finiteA && finiteB)
        return energyA < energyB;
    if (finiteA != finiteB)
        return finiteA;
    return paletteSlot(a) < paletteSlot(b);
}

std::unique_ptr<UndoNode> sortCutsLastCommand()
{
    QList<CutSetting*> layers = usedLayers();
    std::stable_sort(layers.begin(), layers.end(), sortCutsLastLess);
    QList<CutSetting*> changed;
    QList<int> priorities;
    for (qsizetype i = 0; i < layers.size(); ++i)
        if (layers[i]->priority != int(i)) {
            changed.append(layers[i]);
            priorities.append(int(i));
        }
    if (changed.isEmpty())
        return nullptr;
    return std::make_unique<UndoChangeCutPriority_Bulk>(changed, priorities);
}
