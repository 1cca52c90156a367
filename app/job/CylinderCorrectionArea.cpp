#include "job/CylinderCorrectionArea.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "messages/MessageBoxes.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSettingFields.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapeops/CylinderWarp.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

#include <algorithm>

namespace CylinderCorrectionArea {

Settings settingsOf(Protocol& driver)
{
    Settings s;
    driver.LoadCylinderCorrection(&s.enabled, &s.axis, &s.diameter, &s.focus, &s.convex);
    return s;
}

namespace {

Check askWhatNext(AppContext& context, const Settings& c)
{
    const DisplayUnits& units = context.project().designUnits();
    const auto length = [&units](float mm) {
        return QString::number(double(mm * units.distanceFactor), 'g', 6) + QLatin1Char(' ') + units.unitAbbrev;
    };
    const QString text =
        windowTr("With the given cylinder correction parameters (%1 %2, mirror dist %3, %4)\nand the current design "
                 "size and placement, it is impossible to output the entire design.\nWould you like to continue "
                 "anyway?\n\nYou may also click Show Valid Boundary to be shown the valid boundaries")
            .arg(QStringLiteral("⌀"), length(c.diameter), length(c.focus),
                 c.axis != 0 ? windowTr("Y axis") : windowTr("X axis"));
    // Escape and closing answer the last button: No.
    const int answer = askCriticalThreeWay(windowTr("Impossible Cylinder Correction"), text, windowTr("&Yes"),
                                           windowTr("&Show Valid Boundary"), windowTr("&No"), 0,
                                           context.dialogParent());
    return answer == 0 ? Check::ContinueAnyway : answer == 1 ? Check::ShowBoundary : Check::Cancel;
}

} // namespace

Check check(AppContext& context, const QList<Shape*>& shapes, Rect2& area, bool ask, bool force)
{
    Protocol* driver = context.machine().driver();
    if (!driver || !driver->SupportsCylinderCorrection() || shapes.isEmpty())
        return Check::NotApplied;
    const Settings c = settingsOf(*driver);
    if (!c.enabled)
        return Check::NotApplied;
    const bool galvo = driver->IsGalvo();
    const UserDevice* device = context.currentDevice();
    const float field = galvo && device ? std::max(device->Width, device->Height) : 0.0f;
    CylinderWarp warp(galvo, c.axis, c.diameter, c.convex, c.focus, field);
    if (!warp.isUsable())
        return Check::NotApplied;
    float start = 0.0f, end = 0.0f;
    if (warp.checkShapes(shapes, start, end) && !force)
        return Check::NotApplied;
    const Point2 workspace = context.project().workspace().workAreaSize;
    area = warp.rangeRect(int(workspace.x), int(workspace.y));
    return ask ? askWhatNext(context, c) : Check::AreaFound;
}

UndoGroup* show(AppContext& context, const Rect2& area)
{
    ProjectDocument* document = context.document();
    LayerRecord* layer = layerColorAt(unsigned(firstToolSlot));
    if (!document || !layer)
        return nullptr;
    auto* group = new UndoGroup;
    group->setName(windowTr("Show Valid Correction Area"));
    group->addNewest(new UndoCreateRect(document, Point2(area.x + area.w / 2.0f, area.y + area.h / 2.0f),
                                        Point2(area.w, area.h), *layer, 0.0f));
    group->addNewest(new UndoChangeSelection({document->LastShape()}));
    context.undo().push(group);
    return group;
}

} // namespace CylinderCorrectionArea
