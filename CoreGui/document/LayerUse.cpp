#include "document/LayerUse.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "shapes/GroupShape.h"

#include <QDebug>

#include <unordered_map>

namespace {

using Counts = std::unordered_map<const CutSetting*, int>;

void countShapes(const MinList& list, Counts& counts)
{
    for (MinNode* n = list.head; n; n = n->next) {
        auto* shape = static_cast<Shape*>(n);
        if (shape->GetType() == ShapeKind::Group)
            countShapes(static_cast<GroupShape*>(shape)->children, counts);
        else if (shape->GetType() != ShapeKind::VirtualArray && shape->cutSetting)
            ++counts[shape->cutSetting];
    }
}

Counts countDocument(const ProjectDocument& document)
{
    Counts counts;
    countShapes(document.shapes, counts);
    return counts;
}

const QList<const QList<CutSetting*>*> bothTables()
{
    return {&layerSettings(), &imageLayerSettings()};
}

} // namespace

void recountLayerUse(const ProjectDocument* document)
{
    if (!document)
        return;
    const Counts counts = countDocument(*document);
    for (const QList<CutSetting*>* table : bothTables())
        for (CutSetting* layer : *table) {
            const auto found = counts.find(layer);
            layer->useCount = found == counts.end() ? 0 : found->second;
        }
}

int verifyLayerUse(const ProjectDocument* document)
{
    if (!document)
        return 0;
    const Counts counts = countDocument(*document);
    int mismatches = 0;
    for (const QList<CutSetting*>* table : bothTables())
        for (const CutSetting* layer : *table) {
            const auto found = counts.find(layer);
            const int counted = found == counts.end() ? 0 : found->second;
            if (counted != layer->useCount) {
                qDebug() << "RefCount mismatch - Calc'd:" << counted << "vs actual:" << layer->useCount;
                ++mismatches;
            }
        }
    return mismatches;
}

QList<CutSetting*> usedLayers()
{
    QList<CutSetting*> used;
    for (CutSetting* layer : layerSettings())
        if (layer->useCount > 0)
            used.append(layer);
    for (CutSetting* layer : imageLayerSettings())
        if (layer->useCount != 0)
            used.append(layer);
    return used;
}

int layerTableIndex(const CutSetting* setting)
{
    for (const QList<CutSetting*>* table : bothTables()) {
        const qsizetype index = table->indexOf(const_cast<CutSetting*>(setting));
        if (index >= 0)
            return int(index);
    }
    return -1;
}

QString layerCode(const CutSetting* setting)
{
    const int index = layerTableIndex(setting);
    if (setting && setting->IsTool())
        return QStringLiteral("T%1").arg(index - 29);
    return QStringLiteral("C%1").arg(index, 2, 10, QLatin1Char('0'));
}
