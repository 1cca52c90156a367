#include "job/CutPlanRasterize.h"

#include "job/CutPlanImages.h"
#include "job/CutPlanSlices.h"
#include "shapes/BitmapShape.h"
#include "base/CriticalMessage.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "shapes/GroupShape.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/path/PathShape.h"
#include "shapes/path/PathTree.h"
#include "laser/framework/Protocol.h"
#include "job/CutPlanLayers.h"
#include "job/RasterScanner.h"
#include "job/ScanFailureReport.h"
#include "job/ScanLineSettings.h"
#include "device/UserDevice.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

constexpr int rasterFrom = 1000;
constexpr int rasterSpan = 2000;

bool isBitmap(const Shape* s)
{
    return s && s->GetType() == ShapeKind::Bitmap;
}

PathShape* asPath(Shape* s)
{
    return s && s->GetType() == ShapeKind::Path ? static_cast<PathShape*>(s) : nullptr;
}

int mainType(const CutSetting* c)
{
    return c->ConstParams().type;
}

bool isFillType(int type)
{
    return type == CutType_Scan || type == CutType_ScanCut;
}

// How many angle steps one pass scans: the passes, less the full turns they
// would repeat.
int angleSteps(const SubLayer& p)
{
    if (p.numPasses <= 1 || p.anglePerPass == 0.0f)
        return 1;
    const float total = float(p.numPasses) * p.anglePerPass;
    const int steps = std::fmod(std::fabs(total), 360.0f) < 1e-4f ? p.numPasses / fullTurnFactor(total) : p.numPasses;
    return std::max(1, steps);
}

PathShape* takeOutput(RasterScanner& scanner)
{
    return std::exchange(scanner.output, nullptr);
}

} // namespace

// What one item is scanned with.
struct CutPlanRasterize::ScanItem {
    float interval = 0.0f;
    float crossInterval = 0.0f; // cross-hatch lines use the layer's interval even for bitmaps
    float angle = 0.0f;
    float anglePerPass = 0.0f;
    float overscan = 0.0f;
    float mergeGap = 0.0f;
    bool bidir = true;
    bool floodFill = false;
    bool crossHatch = false;
    int steps = 1;
    int passes = 1;
};

CutPlanRasterize::ScanItem CutPlanRasterize::scanSettingsFor(Shape* item, LayerGroup* group, Protocol* driver,
                                                             RasterScanner& scanner)
{
    const CutSetting* c = group->setting;
    const SubLayer& p = c->ConstParams();
    const bool galvo = driver && driver->IsGalvo();
    UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    ScanItem s;
    s.crossInterval = p.interval;
    s.interval = isBitmap(item) ? (c->dpi > 0.0f ? 25.4f / c->dpi : 0.0f) : p.interval;
    s.angle = p.angle + (p.autoRotate ? p.passAngleOffset : 0.0f);
    if (device && device->MirrorY) {
        s.angle += 180.0f;
        if (s.angle > 180.0f)
            s.angle -= 360.0f;
    }
    const std::optional<float> overscan = overscanFor(p, driver);
    s.overscan = overscan.value_or(0.0f);
    s.mergeGap = overscan ? *overscan : galvo ? p.speed / 500.0f : p.speed * 0.04f;
    s.bidir = p.bidir;
    s.floodFill = p.floodFill && (!driver || driver->SupportsFloodFill());
    s.crossHatch = p.crossHatch;
    s.steps = angleSteps(p);
    s.anglePerPass = p.anglePerPass;
    s.passes = std::max(1, c->globalRepeat);

    const ScanLineOffsets offsets = lineOffsetsFor(p, driver, !plan.hasOption(CutPlan::NoReverseInterval));
    scanner.lineShift = offsets.lineShift;
    scanner.startAdjust = offsets.startAdjust;
    scanner.dotCorrection = offsets.dotCorrection;
    if (galvo && s.floodFill)
        scanner.snake = true;
    scanner.threshold = 128;
    scanner.progress = plan.progress.get();
    scanner.progressBase = plan.progress ? plan.progress->value() : 0;
    return s;
}

// The new path stands for the old one in the plan's bookkeeping.
void CutPlanRasterize::adoptShape(const Shape* from, Shape* to)
{
    to->cutOrder = from->cutOrder;
    to->loadSerial = from->loadSerial;
    if (Shape* source = plan.sourceOf.value(from))
        plan.sourceOf.insert(to, source);
    if (Shape* ref = plan.groupRefs.value(from))
        plan.groupRefs.insert(to, ref);
}

void CutPlanRasterize::addRepeatPass(PathShape* key, CutSetting* setting, PathShape* path)
{
    ScanPassSet*& set = plan.scanPassSets[key];
    if (!set) {
        set = new ScanPassSet;
        set->first = key;
        set->setting = setting;
    }
    set->laterPasses.append(path);
}

// Cross-hatch lines join their pass's path, or follow it as an item of their own.
void CutPlanRasterize::placeCrossHatch(PathShape* cross, PathShape* passPath, LayerGroup* group, qsizetype slot,
                                       bool append, QSet<Shape*>& done)
{
    if (cross->prims.isEmpty()) {
        delete cross;
    } else if (append) {
        passPath->AppendPath(*cross);
        delete cross;
    } else {
        group->paths.insert(slot + 1, cross);
        done.insert(cross);
        plan.graph.addEdge(cross, DependencyGraph::Cut, passPath, DependencyGraph::Cut);
        plan.graph.addEdge(group->setting, DependencyGraph::Barrier, cross, DependencyGraph::Cut);
    }
}

void CutPlanRasterize::scanFloodGroup(GroupShape* item, LayerGroup* group, qsizetype slot, Protocol* driver,
                                      RasterScanner& scanner, PathTree& tree, QSet<Shape*>& done)
{
    const ScanItem s = scanSettingsFor(item, group, driver, scanner);
    const bool appendCross = driver && (driver->IsGalvo() || driver->IsGCodeDevice());
    QList<Shape*> children;
    for (MinNode* c = item->children.head; c; c = c->next)
        children.append(static_cast<Shape*>(c));
    group->paths[slot] = nullptr;
    if (children.isEmpty()) {
        delete item;
        return;
    }
    Shape* firstChild = children.first();
    PathShape* firstPass = nullptr;
    bool failed = false;
    for (int n = 0; n < s.passes && !failed; ++n) {
        PathShape* q = nullptr;
        float angle = s.angle;
        for (int k = 0; k < s.steps && !failed; ++k, angle += s.anglePerPass) {
            for (Shape* child : std::as_const(children)) {
                scanner.run({child}, angle, s.interval, s.overscan, s.bidir, true, s.mergeGap);
                PathShape* out = takeOutput(scanner);
                if (!out) {
                    failed = true;
                    break;
                }
                adoptShape(firstChild, out);
                if (!q) {
                    q = out;
                    if (n == 0)
                        plan.graph.rekey(firstChild, q);
                } else {
                    q->AppendPath(*out);
                    delete out;
                    if (n == 0 && k == 0)
                        plan.graph.mergeInto(child, q);
                }
                if (!s.crossHatch)
                    continue;
                scanner.run({child}, angle + 90.0f, s.crossInterval, s.overscan, s.bidir, true, s.mergeGap);
                PathShape* cross = takeOutput(scanner);
                if (!cross) {
                    failed = true;
                    break;
                }
                adoptShape(firstChild, cross);
                placeCrossHatch(cross, q, group, slot, appendCross || n > 0, done);
            }
        }
        if (!q)
            break;
        q->invalidate();
        if (n == 0) {
            group->paths[slot] = q;
            tree.replaceShape(firstChild, q);
            firstPass = q;
        } else {
            addRepeatPass(firstPass, group->setting, q);
        }
    }
    if (failed) {
        reportScanFailure(item, group->setting, true);
        if (firstPass && group->paths[slot] == firstPass) {
            plan.graph.remove(firstPass);
            tree.removeShape(firstPass);
            plan.forgetShape(firstPass);
            delete firstPass;
            group->paths[slot] = nullptr;
        }
    }
    for (Shape* child : std::as_const(children)) {
        tree.removeShape(child);
        if (!firstPass)
            plan.graph.remove(child);
        plan.forgetShape(child);
    }
    delete item;
}

// An offset fill: concentric rings stepping inward by the line interval.
void CutPlanRasterize::offsetFillItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver)
{
    plan.setProgress(plan.progress ? plan.progress->value() : 0, tr("Generating offset fills..."));
    const float step = group->setting->ConstParams().interval;
    PathOffsetter offsetter;
    offsetter.inputShapes = {item};
    offsetter.distance = -step;
    offsetter.cornerStyle = 2;
    offsetter.repeatUntilEmpty = true;
    offsetter.progress = plan.progress.get();
    offsetter.progressMin = plan.progress ? plan.progress->value() : 0;
    offsetter.reverseRings = driver && driver->IsGalvo();
    offsetter.compute(false, false);
    if (plan.progressCanceled())
        plan.canceled = true;

    auto* rings = new PathShape;
    rings->CopyBase(*item);
    adoptShape(item, rings);
    if (const PathShape* p = asPath(item))
        rings->outputFlags = p->outputFlags & PathShape::ScanOutput;
    rings->outputFlags |= PathShape::OffsetOutput;
    if (offsetter.result) {
        QList<Shape*> pending{offsetter.result};
        while (!pending.isEmpty()) {
            Shape* s = pending.takeFirst();
            if (s->GetType() == ShapeKind::Group) {
                QList<Shape*> kids;
                for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
                    kids.append(static_cast<Shape*>(c));
                pending = kids + pending;
            } else if (PathShape* p = asPath(s)) {
                rings->AppendPath(*p);
            }
        }
        delete offsetter.result;
    }
    const Shape* source = plan.sourceOf.value(item);
    if (source && source->powerScale != 1.0f) {
        for (PathVert& v : rings->verts.edit())
            v.c0x = source->powerScale;
    }
    rings->invalidate();
    if (rings->prims.isEmpty()) {
        plan.forgetShape(rings);
        delete rings;
        group->paths[slot] = nullptr;
        plan.graph.remove(item);
        return;
    }
    group->paths[slot] = rings;
    plan.graph.rekey(item, rings);
}

// Scan lines of one item, one path per global pass holding all its angle steps.
void CutPlanRasterize::scanItem(Shape* item, LayerGroup* group, qsizetype slot, Protocol* driver,
                                RasterScanner& scanner, QSet<Shape*>& done)
{
    plan.setProgress(plan.progress ? plan.progress->value() : 0, tr("Rasterizing vectors / images..."));
    const ScanItem s = scanSettingsFor(item, group, driver, scanner);
    const bool appendCross = driver && (driver->IsGalvo() || driver->IsGCodeDevice());
    group->paths[slot] = nullptr;
    PathShape* firstPass = nullptr;
    bool outOfMemory = false;
    bool unscannable = false; // an image the samplers could not take
    auto scan = [&](float angle, float interval) -> PathShape* {
        scanner.run({item}, angle, interval, s.overscan, s.bidir, s.floodFill, s.mergeGap);
        PathShape* out = takeOutput(scanner);
        if (scanner.imageFailed) {
            delete std::exchange(out, nullptr);
            unscannable = true;
        } else if (!out) {
            outOfMemory = true;
        } else {
            adoptShape(item, out);
        }
        return out;
    };
    for (int n = 0; n < s.passes && !outOfMemory && !unscannable && !plan.canceled; ++n) {
        PathShape* passPath = nullptr;
        float angle = s.angle;
        for (int k = 0; k < s.steps; ++k, angle += s.anglePerPass) {
            PathShape* out = scan(angle, s.interval);
            if (!out)
                break;
            if (!passPath) {
                passPath = out;
            } else {
                passPath->AppendPath(*out);
                delete out;
            }
            if (!s.crossHatch)
                continue;
            PathShape* cross = scan(angle + 90.0f, s.crossInterval);
            if (!cross)
                break;
            if (cross->prims.isEmpty()) {
                delete cross;
                break;
            }
            placeCrossHatch(cross, passPath, group, slot, appendCross || n > 0, done);
        }
        if (!passPath)
            break;
        passPath->invalidate();
        if (n == 0) {
            group->paths[slot] = passPath;
            plan.graph.rekey(item, passPath);
            firstPass = passPath;
        } else {
            addRepeatPass(firstPass, group->setting, passPath);
        }
    }
    if (unscannable || outOfMemory) {
        reportScanFailure(item, group->setting, outOfMemory);
        // No job may run without one of its images.
        if (unscannable || isBitmap(item))
            plan.canceled = true;
    }
    if (!firstPass)
        plan.graph.remove(item);
}

void CutPlanRasterize::rasterize(Protocol* driver, const QSet<GroupShape*>& floodGroups, PathTree& tree, int base)
{
    RasterScanner scanner;
    scanner.axisAlignedStep = driver && driver->IsXToolDevice();
    QSet<Shape*> done;
    QSet<Shape*> consumed;

    int total = 0;
    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        const int type = mainType(g->setting);
        for (Shape* s : std::as_const(g->paths)) {
            const bool flood = s && s->GetType() == ShapeKind::Group && floodGroups.contains(static_cast<GroupShape*>(s));
            const bool scanned = isFillType(type) || type == CutType_Offset || type == CutType_Image;
            if (flood || isBitmap(s) || (asPath(s) && scanned))
                total += std::max(1, g->setting->globalRepeat);
        }
    }
    const int step = total > 0 ? rasterSpan / total : rasterSpan;
    if (total >= 1)
        plan.setProgress(base + rasterFrom, tr("Rasterizing vectors / images..."));
    scanner.progressSpan = step;
    int counter = 0;
    auto progressValue = [&] { return base + rasterFrom + int(qint64(counter) * rasterSpan / std::max(1, total)); };

    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        if (!CutPlanImages::mergesImages(g->setting))
            continue;
        if (plan.progressCanceled() || plan.canceled)
            return;
        CutPlanImages(plan).mergeImages(g, driver, base, total, step, counter, done, consumed);
    }

    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        if (!(isFillType(mainType(g->setting)) && g->setting->ConstParams().floodFill))
            continue;
        for (qsizetype i = 0; i < g->paths.size(); ++i) {
            Shape* s = g->paths[i];
            auto* fg = s && s->GetType() == ShapeKind::Group ? static_cast<GroupShape*>(s) : nullptr;
            if (!fg || !floodGroups.contains(fg) || !fg->cutSetting || !fg->cutSetting->ConstParams().floodFill)
                continue;
            if (plan.progressCanceled() || plan.canceled)
                return;
            plan.setProgress(progressValue(), tr("Rasterizing flood fills..."));
            if (!(g->setting->ConstParams().interval > 0.0f)) {
                showCriticalMessage(tr("Rasterizing error"),
                                    tr("The line interval of layer '%1' must be above 0; its fill was left out.")
                                        .arg(g->setting->name));
                for (MinNode* x = fg->children.head; x; x = x->next) {
                    tree.removeShape(static_cast<Shape*>(x));
                    plan.graph.remove(static_cast<Shape*>(x));
                    plan.forgetShape(static_cast<Shape*>(x));
                }
                g->paths[i] = nullptr;
                delete fg;
                continue;
            }
            scanFloodGroup(fg, g, i, driver, scanner, tree, done);
            if (Shape* q = g->paths[i])
                done.insert(q);
            counter += std::max(1, g->setting->globalRepeat);
        }
        g->paths.removeAll(nullptr);
    }

    for (LayerGroup* g : std::as_const(plan.layerGroups)) {
        const int type = mainType(g->setting);
        if (type == CutType_Cut)
            continue;
        for (qsizetype i = 0; i < g->paths.size(); ++i) {
            Shape* item = g->paths[i];
            if (!item || done.contains(item) || item->GetType() == ShapeKind::Group)
                continue;
            if (plan.progressCanceled() || plan.canceled)
                return;
            plan.setProgress(progressValue());
            const CutSetting* c = g->setting;
            const bool bitmap = isBitmap(item);
            const float interval = bitmap ? c->dpi : c->ConstParams().interval;
            if (!(interval > 0.0f) || !std::isfinite(interval)) {
                showCriticalMessage(tr("Rasterizing error"),
                                    bitmap ? tr("The resolution of layer '%1' must be above 0; its image was left out.")
                                                 .arg(c->name)
                                           : tr("The line interval of layer '%1' must be above 0; its fill was left out.")
                                                 .arg(c->name));
                g->paths[i] = nullptr;
                plan.graph.remove(item);
            } else if (type == CutType_Offset) {
                offsetFillItem(item, g, i, driver);
            } else if (bitmap && c->ditherMode == Dither_3DSlice && c->ConstParams().numPasses > 0) {
                CutPlanSlices slices(plan);
                for (Shape* placed : slices.sliceImage(*g, i, static_cast<BitmapShape*>(item), plan.progress.get()))
                    done.insert(placed);
            } else {
                scanItem(item, g, i, driver, scanner, done);
            }
            counter += std::max(1, c->globalRepeat);
            if (g->paths[i] != item) {
                if (g->paths[i])
                    tree.replaceShape(item, g->paths[i]);
                else
                    tree.removeShape(item);
                plan.forgetShape(item);
                delete item;
            }
            if (plan.canceled)
                break;
        }
        for (qsizetype i = g->paths.size() - 1; i >= 0; --i) {
            PathShape* p = asPath(g->paths[i]);
            if (!g->paths[i] || (p && p->prims.isEmpty() && p->verts.items().isEmpty())) {
                if (p) {
                    tree.removeShape(p);
                    plan.graph.remove(p);
                    plan.forgetShape(p);
                    delete p;
                }
                g->paths.removeAt(i);
            }
        }
        if (plan.canceled)
            break;
    }
    for (Shape* s : std::as_const(consumed)) {
        tree.removeShape(s);
        plan.graph.remove(s);
        plan.forgetShape(s);
        delete s;
    }
}
