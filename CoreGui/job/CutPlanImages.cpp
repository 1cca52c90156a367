#include "job/CutPlanImages.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "image/DitherMode.h"
#include "job/ImageScanner.h"
#include "job/ScanFailureReport.h"
#include "job/ScanLineSettings.h"
#include "shapes/path/PathShape.h"
#include "laser/framework/Protocol.h"
#include "device/UserDevice.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CutBuilder", text);
}

bool isBitmap(const Shape* s)
{
    return s && s->GetType() == ShapeKind::Bitmap;
}

} // namespace

bool CutPlanImages::mergesImages(const CutSetting* c)
{
    const SubLayer& p = c->ConstParams();
    const int mode = c->ditherMode;
    return p.type == CutType_Image && p.scanOpt != ScanOptimisation::Individual && !c->passThrough
        && (p.angle == 0.0f || p.angle == 180.0f)
        && mode != Dither_Grayscale && mode != Dither_3DSlice && mode != Dither_DotMode;
}

void CutPlanImages::mergeImages(LayerGroup* group, Protocol* driver, int base, int total, int step, int& counter,
                                QSet<Shape*>& done, QSet<Shape*>& consumed)
{
    const CutSetting* c = group->setting;
    const SubLayer& p = c->ConstParams();
    // Without a resolution the bitmaps are left out one by one, with a message.
    if (!(c->dpi > 0.0f))
        return;
    const float overscan = overscanFor(p, driver).value_or(0.0f);
    while (!plan.canceled) {
        QList<BitmapShape*> taken;
        qsizetype firstSlot = -1;
        Shape* top = nullptr;
        for (qsizetype i = 0; i < group->paths.size(); ++i) {
            Shape* s = group->paths[i];
            if (!isBitmap(s) || s->cutSetting != c || done.contains(s))
                continue;
            if (p.scanOpt == ScanOptimisation::ByGroup) {
                Shape* t = plan.topLevelObject(s);
                if (!t || (top && t != top))
                    continue;
                top = t;
            }
            if (firstSlot < 0)
                firstSlot = i;
            taken.append(static_cast<BitmapShape*>(s));
            done.insert(s);
            consumed.insert(s);
            group->paths[i] = nullptr;
        }
        if (taken.isEmpty())
            break;
        PathShape* merged = scanMergedImages(taken, group->setting, overscan, base, total, step, counter, done, driver);
        if (!merged)
            break;
        group->paths[firstSlot] = merged;
        if (p.scanOpt != ScanOptimisation::ByGroup)
            break;
    }
    group->paths.removeAll(nullptr);
}

PathShape* CutPlanImages::scanMergedImages(const QList<BitmapShape*>& images, CutSetting* setting, float overscan,
                                           int base, int total, int step, int& counter, QSet<Shape*>& done,
                                           Protocol* driver)
{
    if (images.isEmpty())
        return nullptr;
    const SubLayer& p = setting->ConstParams();
    UserDevice* device = driver ? driver->attachedDevice() : nullptr;
    ImageScanner scanner;
    const ScanLineOffsets offsets = lineOffsetsFor(p, driver, !plan.hasOption(CutPlan::NoReverseInterval));
    scanner.lineShift = offsets.lineShift;
    scanner.startAdjust = offsets.startAdjust;
    scanner.dotCorrection = offsets.dotCorrection;
    scanner.axisAlignedStep = driver && driver->IsXToolDevice();
    scanner.progress = plan.progress.get();
    scanner.progressBase = base + 1000 + int(qint64(counter) * 2000 / std::max(1, total));
    scanner.progressSpan = step * int(images.size());
    plan.setProgress(scanner.progressBase, tr("Rasterizing vectors / images..."));
    scanner.Scan(images, p.angle, device && device->MirrorY, 25.4f / setting->dpi, overscan, p.bidir);
    counter += int(images.size());

    // No job runs without one of its images.
    if (!scanner.oversized.isEmpty()) {
        reportScanFailure(scanner.oversized.first(), setting, false);
        plan.canceled = true;
        return nullptr;
    }
    PathShape* merged = scanner.takeOutput();
    if (!merged) {
        reportScanFailure(images.first(), setting, true);
        plan.canceled = true;
        return nullptr;
    }
    BitmapShape* first = images.first();
    merged->cutOrder = first->cutOrder;
    merged->loadSerial = first->loadSerial;
    if (Shape* top = plan.topLevelObject(first))
        plan.sourceOf.insert(merged, top);
    if (Shape* ref = plan.groupRefs.value(first))
        plan.groupRefs.insert(merged, ref);
    for (qsizetype i = 1; i < images.size(); ++i)
        plan.graph.mergeInto(images[i], first);
    plan.graph.rekey(first, merged);
    done.insert(merged);
    return merged;
}
