#include "job/CutPlanSlices.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "base/DebugLogFlag.h"
#include "shapes/path/PathShape.h"
#include "job/SLH_Threshold_ToPath.h"
#include "job/ScanFailureReport.h"

#include <QCoreApplication>

#include <memory>
#include <new>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

} // namespace

int imageSliceLevel(int slice, int sliceCount, bool negative)
{
    const int step = int(qint64(slice) * 65535 / sliceCount);
    return negative ? step : 65535 - step;
}

QList<Shape*> CutPlanSlices::sliceImage(LayerGroup& group, qsizetype slot, BitmapShape* item,
                                        ProgressReporter* buildProgress)
{
    QList<Shape*> placed;
    CutSetting* layer = item->cutSetting;
    if (!layer || slot < 0 || slot >= group.paths.size())
        return placed;
    const SubLayer main = layer->ConstParams();
    const int n = main.numPasses;
    if (n <= 0)
        return placed;
    group.paths[slot] = nullptr;
    const float interval = layer->dpi > 0.0f ? 25.4f / layer->dpi : 0.0f;

    // The clean-up pass: every C slices, with its own sub-layer's settings.
    // A switched-off clean-up ("Enable Clean-Up Pass" unticked) keeps its
    // sub-layer, disabled: it makes no pass.
    CutSetting* cleanupSetting = nullptr;
    SubLayer cleanup;
    if (layer->subLayers.size() >= 2 && layer->subLayers.at(1).suboutput) {
        if (debugLogFlag())
            qDebug("Clean!");
        cleanup = layer->subLayers.at(1);
        std::unique_ptr<CutSetting> made = layer->Clone(1);
        made->Params().numPasses = 1;
        made->dpi = cleanup.interval > 0.0f ? 25.4f / cleanup.interval : layer->dpi;
        cleanupSetting = made.release();
        plan.layerCopies.append(cleanupSetting);
    }
    const int cleanEvery = cleanupSetting ? cleanup.numPasses : 0;
    float cleanupAngle = cleanup.angle;

    const std::unique_ptr<ProgressReporter> sliceProgress = createProgress({tr("Generating 3D slices...")});
    sliceProgress->setRange(0, n);
    sliceProgress->setLabel(tr("Generating 3D slices..."));

    PathShape* current = nullptr; // the item slices are appended to
    Shape* previousItem = nullptr; // what a new item is ordered after
    qsizetype insertAt = slot + 1;
    auto takeOver = [&](PathShape* out) {
        out->cutOrder = item->cutOrder;
        out->loadSerial = item->loadSerial;
        if (Shape* source = plan.sourceOf.value(item))
            plan.sourceOf.insert(out, source);
    };
    // Places a slice output: appended to the current item, else the first
    // output takes the item's slot and node, later ones start a new item.
    auto placeSlice = [&](PathShape* out) {
        takeOver(out);
        if (current) {
            current->AppendPath(*out);
            delete out;
            return;
        }
        current = out;
        placed.append(out);
        if (!group.paths[slot]) {
            group.paths[slot] = out;
            plan.graph.rekey(item, out);
        } else {
            group.paths.insert(insertAt++, out);
            plan.graph.addEdge(out, DependencyGraph::Cut, previousItem, DependencyGraph::Cut);
            plan.graph.addEdge(group.setting, DependencyGraph::Barrier, out, DependencyGraph::Cut);
        }
        previousItem = out;
    };
    auto scan = [&](float angle, float step, bool bidir, int level) -> PathShape* {
        try {
            return scanImageSlice(item, angle, step, bidir, level);
        } catch (const std::bad_alloc&) {
            // No job runs with part of its image missing.
            reportScanFailure(item, layer, true);
            plan.canceled = true;
            return nullptr;
        }
    };

    for (int i = 0; i < n; ++i) {
        sliceProgress->report(i);
        if (sliceProgress->cancelled() || (buildProgress && buildProgress->cancelled())) {
            plan.canceled = true;
            break;
        }
        const int level = imageSliceLevel(i, n, layer->negative);
        const float angle = main.angle + float(i) * main.anglePerPass;
        PathShape* out = scan(angle, interval, main.bidir, level);
        if (!out)
            break;
        placeSlice(out);
        if (main.crossHatch) {
            PathShape* hatch = scan(angle + 90.0f, interval, main.bidir, level);
            if (!hatch)
                break;
            if (hatch->prims.isEmpty()) {
                delete hatch;
                break;
            }
            placeSlice(hatch);
        }
        if (cleanEvery > 0 && (i % cleanEvery) + 1 == cleanEvery && current) {
            const int cleanLevel = cleanup.floodFill ? 65535 : imageSliceLevel(i - cleanEvery + 1, n, layer->negative);
            // The scan reads the layer of the item: the clean-up settings for this pass.
            item->cutSetting = cleanupSetting;
            PathShape* pass = scan(cleanupAngle, cleanup.interval, cleanup.bidir, cleanLevel);
            item->cutSetting = layer;
            cleanupAngle += cleanup.anglePerPass;
            if (!pass)
                break;
            takeOver(pass);
            pass->cutSetting = cleanupSetting;
            group.paths.insert(insertAt++, pass);
            placed.append(pass);
            plan.graph.addEdge(pass, DependencyGraph::Cut, current, DependencyGraph::Cut);
            plan.graph.addEdge(group.setting, DependencyGraph::Barrier, pass, DependencyGraph::Cut);
            previousItem = pass;
            current = nullptr; // the next slice starts a new item
        }
    }
    if (!group.paths[slot])
        plan.graph.remove(item);
    return placed;
}
