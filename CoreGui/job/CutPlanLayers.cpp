#include "job/CutPlanLayers.h"

#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "base/JsonValueHelpers.h"
#include "laser/framework/Protocol.h"
#include "shapes/Shape.h"
#include "shapes/ShapeListIterator.h"
#include "device/UserDevice.h"

#include <QLatin1StringView>

#include <algorithm>
#include <cmath>

namespace {


bool isImageMode(const CutSetting* c, DitherMode mode)
{
    return c->IsImage() && c->ditherMode == mode;
}

} // namespace

void CutPlanLayers::computeLayerFlags(Protocol* driver)
{
    plan.treeNeeded = false;
    const bool galvo = driver && driver->IsGalvo();
    for (CutSetting* c : std::as_const(plan.layerCopies)) {
        if (!(galvo && !c->IsImage() && plan.orderSettings.byLayer != -1))
            c->globalRepeat = 1;
        if (c->subLayers.size() == 1)
            c->subLayers[0].suboutput = true;
        c->builderMark = false; // the copy's nesting flag
        const qsizetype last = c->subLayers.size() - 1;
        for (qsizetype i = 0; i <= last; ++i) {
            SubLayer& sub = c->subLayers[i];
            if (!sub.suboutput)
                continue;
            sub.builderMark = i == last && sub.type == CutType_Cut; // the nested flag
            bool needs = false;
            if (sub.type == CutType_Cut)
                needs = (plan.hasOption(CutPlan::InnerToOuter) && i == last) || sub.kerf != 0.0f;
            else if (sub.type == CutType_Offset)
                needs = true;
            else if (sub.type == CutType_Scan)
                needs = sub.floodFill || sub.scanOpt != ScanOptimisation::MergeAll;
            if (needs) {
                sub.builderMark = true;
                c->builderMark = true;
                plan.treeNeeded = true;
            }
        }
    }
}

void CutPlanLayers::trimImageSubLayers(Protocol* driver)
{
    const bool galvo = driver && driver->IsGalvo();
    for (CutSetting* c : std::as_const(plan.layerCopies)) {
        if (c->IsImage() && c->subLayers.size() > 1 && !(galvo && c->ditherMode == Dither_3DSlice))
            c->subLayers.resize(1);
    }
}

void CutPlanLayers::computeTabUse()
{
    if (!plan.simpleMode.has_value() || *plan.simpleMode)
        return;
    for (const CutSetting* e : std::as_const(plan.effectiveSources)) {
        bool found = false;
        for (ShapeListIterator it(plan.documentShapes); it.current && !found; it.next(true)) {
            Shape* s = it.current;
            found = s->LayerRecord() == e->layer && !s->CurrentTabs(false, false).isEmpty();
        }
        plan.sourceHasTabs.insert(e, found);
    }
}

void CutPlanLayers::adaptLayersToDevice(Protocol* driver)
{
    plan.laser2OnlyOneAtOnce = false;
    if (driver && !driver->IsGalvo() && !driver->IsGCodeDevice()) {
        if (const UserDevice* device = driver->attachedDevice())
            readJsonBool(device->Settings, QLatin1StringView("Laser2_OnlyOneAtOnce"), plan.laser2OnlyOneAtOnce);
    }
    computeTabUse();
    // Each copy's sub-layers as the split sees them, kept before trimming.
    for (const CutSetting* c : std::as_const(plan.layerCopies))
        plan.splitSubLayersOf.insert(c, c->subLayers);
    for (CutSetting* c : std::as_const(plan.layerCopies))
        adaptCopy(c, driver);
    // Copies made by later blocks are adapted as they are made.
    plan.layersAdapted = true;
    plan.adaptDriver = driver;
}

void CutPlanLayers::adaptCopy(CutSetting* c, Protocol* driver)
{
    // Sets that are not output go; a copy always keeps one set, and one
    // whose sets are all off has no paths anyway.
    for (qsizetype i = c->subLayers.size() - 1; i >= 0 && c->subLayers.size() > 1; --i) {
        if (!c->subLayers[i].suboutput)
            c->subLayers.removeAt(i);
    }
    const bool galvo = driver && driver->IsGalvo();
    const bool hasLine = c->HasLine();
    SubLayer& p = c->Params();

    if (plan.laser2OnlyOneAtOnce && p.enableLaser1 && p.enableLaser2)
        p.enableLaser2 = false;
    if (driver && !galvo) {
        if (!(c->IsImage() && c->ditherMode != Dither_Grayscale))
            p.useDotCorrection = false;
    } else if (galvo) {
        if (isImageMode(c, Dither_Grayscale) || isImageMode(c, Dither_DotMode))
            p.useDotCorrection = false;
        if (hasLine)
            p.dotMode = false;
    }
    if (isImageMode(c, Dither_Grayscale) || isImageMode(c, Dither_DotMode))
        p.scanOpt = ScanOptimisation::Individual;
    if (plan.simpleMode.has_value()) {
        if (!*plan.simpleMode && plan.sourceHasTabs.value(c->sourceSetting))
            p.overcut = 0.0f;
        else if (*plan.simpleMode)
            c->ClearExtendedOptions(galvo);
    }
    SubLayer& q = c->Params(); // the reset may have replaced the sets
    if (driver) {
        if (!c->IsImage() && !driver->SupportsMinPower()) {
            q.minPower = 0.0f;
            q.minPower2 = 0.0f;
        }
        if (!galvo)
            q.anglePerPass = 0.0f;
    }
    if (!hasLine) {
        q.perforate = false;
        q.dotMode = false;
        q.leadIn = false;
        q.leadOut = false;
        q.enableCutThroughStart = false;
        q.enableCutThroughEnd = false;
        q.throughPower = 0.0f;
        q.throughPower2 = 0.0f;
        if (!isImageMode(c, Dither_DotMode)) {
            q.startDelay = 0.0f;
            q.endDelay = 0.0f;
        }
        if (q.type == CutType_Offset)
            q.scanOpt = ScanOptimisation::Individual;
        c->tabs.manualTabs = true;
        c->appliedTabs.manualTabs = true;
    } else {
        c->tabs.manualTabs = true;
    }
    if ((q.type == CutType_Scan || q.type == CutType_ScanCut) && q.floodFill) {
        if (!driver)
            q.scanOpt = ScanOptimisation::Individual;
        else if (!driver->SupportsFloodFill())
            q.floodFill = false;
        else if (!galvo)
            q.scanOpt = ScanOptimisation::Individual;
    }
    if (!hasLine && q.type != CutType_Scan && q.type != CutType_Offset)
        q.enablePPI = false;
}

int fullTurnFactor(float totalAngle)
{
    int n = int(std::lround(std::fabs(totalAngle) / 360.0f));
    int result = 1;
    while (n > 0) {
        int prime = 0;
        for (int f : {2, 3, 5, 7}) {
            if (n % f == 0) {
                prime = f;
                break;
            }
        }
        if (!prime)
            break;
        n /= prime;
        result *= prime;
    }
    return result;
}

void CutPlanLayers::normalizeScanPasses()
{
    for (CutSetting* c : std::as_const(plan.layerCopies)) {
        SubLayer& p = c->Params();
        if (p.type == CutType_Scan && p.numPasses > 1 && p.anglePerPass != 0.0f) {
            const int passes = p.numPasses;
            const float total = float(passes) * p.anglePerPass;
            int d = std::fmod(std::fabs(total), 360.0f) < 0.0001f ? passes / fullTurnFactor(total) : passes;
            if (d < 1) // more full turns than passes: every pass repeats the first
                d = passes;
            p.numPasses = passes / d;
        } else if (isImageMode(c, Dither_3DSlice)) {
            p.numPasses = 1;
        }
    }
}

void CutPlanLayers::renumberPriorities()
{
    QList<int> distinct;
    for (const CutSetting* c : std::as_const(plan.layerCopies))
        distinct.append(c->priority);
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (CutSetting* c : std::as_const(plan.layerCopies))
        c->priority = int(std::lower_bound(distinct.begin(), distinct.end(), c->priority) - distinct.begin());
}
