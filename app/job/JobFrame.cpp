#include "job/JobFrame.h"

#include "job/FrameAdvanced.h"
#include "job/FrameContinuous.h"
#include "job/JobOutput.h"
#include "job/JobRoad.h"
#include "messages/MessageBoxes.h"

#include "device/UserDevice.h"
#include "job/JobSettings.h"
#include "device/GalvoRotaryConfig.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoSelection.h"
#include "document/ProjectDocument.h"
#include "context/ProjectSession.h"
#include "shapes/ArrayShape.h"
#include "shapes/GroupShape.h"
#include "machinehead/ToolModel.h"
#include "shapes/Shape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/VariableText.h"
#include "context/MachineSession.h"
#include "context/AppContext.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QScopeGuard>

#include <algorithm>

namespace {

constexpr float defaultFrameSpeed = 50.0f; // mm/s when the Move panel has none
constexpr float outlineTolerance = 0.1f;

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// The output shapes of one gathered shape that lie in the rectangle: a
// virtual array's generated copies (kept for deletion) or the shape, groups
// entered; a shape that counts but lies outside sets outside.
void collectOutputShapesInRect(Shape* shape, const Rect2& rect, QList<Shape*>& out, QList<Shape*>& copies,
                               bool& outside)
{
    QList<Shape*> entries{shape};
    const bool array = shape->GetType() == ShapeKind::VirtualArray;
    if (array) {
        entries = static_cast<ArrayShape*>(shape)->MakeCopies();
        copies += entries;
    }
    std::function<void(Shape*)> visit = [&](Shape* s) {
        if (s->GetType() == ShapeKind::Group) {
            for (MinNode* c = static_cast<GroupShape*>(s)->children.head; c; c = c->next)
                visit(static_cast<Shape*>(c));
            return;
        }
        if (!JobOutput::countsForFrame(s))
            return;
        if (rect.contains(s->Bounds()))
            out.append(s);
        else
            outside = true;
    };
    for (Shape* entry : entries)
        visit(entry);
}

// Every non-group shape under the shapes, depth first.
void appendLeaves(Shape* shape, QList<Shape*>& out)
{
    if (shape->GetType() != ShapeKind::Group) {
        out.append(shape);
        return;
    }
    for (MinNode* c = static_cast<GroupShape*>(shape)->children.head; c; c = c->next)
        appendLeaves(static_cast<Shape*>(c), out);
}

float cross(const Point2& o, const Point2& a, const Point2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

} // namespace

JobFrame::JobFrame(JobRoad& owner, QWidget* window) : road(owner), parent(window) {}

bool JobFrame::outputBounds(Rect2& bounds)
{
    // Variable text frames with its real values; the callers switch it back.
    setEvaluateVariableText(true);
    if (!road.appContext().machine().driver()) {
        showWarningMessage(tr("No device selected"),
                           tr("In order to perform this operation, you need to set up and select a device."), false,
                           false, parent);
        return false;
    }
    if (road.output().bounds(bounds, false, false))
        return true;
    showWarningMessage(tr("No Layers set to Output"), tr("You have no layers in your project set to output."), false,
                       false, parent);
    return false;
}

bool JobFrame::frameJob(Qt::KeyboardModifiers clickModifiers)
{
    const auto back = qScopeGuard([] { setEvaluateVariableText(false); });
    Rect2 bounds;
    return outputBounds(bounds) && prepareFrameJob(bounds, bounds, clickModifiers);
}

bool JobFrame::frameOutline(Qt::KeyboardModifiers clickModifiers)
{
    const auto back = qScopeGuard([] { setEvaluateVariableText(false); });
    Rect2 bounds;
    if (!outputBounds(bounds))
        return false;
    QList<Point2> points;
    const JobOutput output = road.output();
    for (Shape* shape : output.collect()) {
        QList<PathShape*> paths;
        shape->CollectPaths(paths, outlineTolerance, output.marker);
        for (PathShape* path : paths) {
            for (int i = 0; i < path->verts.size(); ++i)
                points.append(path->verts.at(i).pos());
            delete path;
        }
    }
    const QList<Point2> hull = convexHull(points);
    if (hull.size() < 2)
        return false;
    JobSettings job;
    road.fillJobSettings(job, road.startFromMode(), road.jobOrigin(bounds, road.startFromMode()), 0.0f, bounds);
    return laserFrame(hull, job, 0.0f, false, clickModifiers);
}

bool JobFrame::prepareFrameJob(const Rect2& jobBounds, const Rect2& frameRect, Qt::KeyboardModifiers clickModifiers)
{
    JobSettings job;
    road.fillJobSettings(job, road.startFromMode(), road.jobOrigin(jobBounds, road.startFromMode()), 0.0f,
                         jobBounds);
    const Rect2& r = frameRect;
    const QList<Point2> corners{{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    return laserFrame(corners, job, 0.0f, false, clickModifiers);
}

bool JobFrame::laserFrame(QList<Point2> points, const JobSettings& job, float power, bool restore,
                          Qt::KeyboardModifiers clickModifiers)
{
    Protocol* driver = road.appContext().machine().driver();
    UserDevice* device = road.appContext().currentDevice();
    if (!driver || !device)
        return false;
    std::reverse(points.begin(), points.end());
    const float jogSpeed = road.appContext().machine().tools().settings().jogSpeedXY();
    const float speed = jogSpeed > 0.0f ? jogSpeed : defaultFrameSpeed;
    const auto setting = [&](const char* key) { return device->Settings.value(QLatin1String(key)); };
    const bool fireEnabled = driver->SupportsLaserFire() && setting("LaserFire_Enable").toBool(false);
    const float firePower = float(setting("LaserFire_Power").toDouble(0.0));
    bool fireOn = false;
    if (fireEnabled && power == 0.0f) {
        // Shift counts only from a mouse click: a shortcut that holds Shift never fires the beam.
        if (setting("LaserFrame_Enable").toBool(false) || clickModifiers.testFlag(Qt::ShiftModifier))
            power = firePower;
        fireOn = road.appContext().machine().tools().state().isToolOn();
    }
    bool framed = false;
    if (driver->SupportsContinuousFrame() && setting("ContinuousFrame").toBool(false)) {
        FrameContinuous dialog(parent);
        dialog.driver = driver;
        dialog.points = points;
        dialog.jobSettings = job;
        dialog.speed = speed;
        dialog.power = power;
        dialog.laserOn = fireOn;
        dialog.exec();
        framed = true;
    } else {
        framed = driver->ShowTightFrame(points, job, speed, power, fireOn, restore);
    }
    if (restore && fireOn) {
        driver->SendCommand(driver->LaserOnCommand(firePower), false);
        road.appContext().machine().tools().state().setToolOn(true, this);
        road.appContext().machine().tools().state().setToolPower(firePower, this);
    }
    return framed;
}

QList<Point2> JobFrame::convexHull(QList<Point2> points)
{
    std::sort(points.begin(), points.end(),
              [](const Point2& a, const Point2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    QList<Point2> hull;
    // Andrew's monotone chain: the lower hull left to right, then the upper back.
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype floor = hull.size();
        for (const Point2& p : points) {
            while (hull.size() >= floor + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0.0f)
                hull.removeLast();
            hull.append(p);
        }
        hull.removeLast();
        std::reverse(points.begin(), points.end());
    }
    return hull;
}

Rect2 JobFrame::liveFrameWorkRect(Protocol& driver) const
{
    constexpr float unbounded = 1e10f;
    const Point2 bed = road.appContext().project().workspace().activeSize;
    Rect2 work(0.0f, 0.0f, bed.x, bed.y);
    bool rotary = false;
    GalvoRotaryConfig galvoRotary;
    if (!driver.GetRotaryEnabled(&rotary) || !rotary || !driver.LoadGalvoRotarySettings(galvoRotary))
        return work;
    if (galvoRotary.axis == 0) {
        work.x = -unbounded;
        work.w = 2.0f * unbounded;
    } else {
        work.y = -unbounded;
        work.h = 2.0f * unbounded;
    }
    return work;
}

JobFrame::LiveFrameResult JobFrame::openAdvancedFrame(const LiveFrameOptions& options)
{
    Protocol* driver = road.appContext().machine().driver();
    ProjectDocument* document = road.appContext().document();
    if (!driver || !document)
        return {};
    setEvaluateVariableText(true);
    document->UpdateVariableShapes();
    const Rect2 work = liveFrameWorkRect(*driver);
    QList<Shape*> gathered;
    QCheckBox* cutSelected = road.cutSelectedBox();
    const bool selectionOnly = cutSelected && cutSelected->isChecked();
    if (selectionOnly) {
        for (Shape* shape : road.appContext().selection().list.shapes)
            appendLeaves(shape, gathered);
    } else {
        for (MinNode* node = document->shapes.head; node; node = node->next)
            appendLeaves(static_cast<Shape*>(node), gathered);
    }
    QList<Shape*> frameList;
    QList<Shape*> copies;
    bool outside = false;
    for (Shape* shape : gathered)
        collectOutputShapesInRect(shape, work, frameList, copies, outside);
    LiveFrameResult result;
    if (!frameList.isEmpty())
        result = runLiveFrame(parent, frameList, copies, options);
    qDeleteAll(copies);
    setEvaluateVariableText(false);
    document->UpdateVariableShapes();
    if (!frameList.isEmpty())
        return result;
    if (selectionOnly && road.appContext().selection().list.shapes.isEmpty()) {
        if (!askWarningOkOrAction(tr("Nothing Selected"),
                                  tr("You have 'Cut Selected Graphics' enabled, but have not selected anything."),
                                  tr("Turn off Cut Selected"), true, parent))
            cutSelected->setChecked(false);
    } else if (outside) {
        showWarningMessage(tr("No shapes in bounds"),
                           tr("You have no shapes within the work area of your machine set to output."), false,
                           false, parent);
    } else {
        showWarningMessage(tr("No Layers set to Output"), tr("You have no layers in your project set to output."),
                           false, false, parent);
    }
    return result;
}

JobFrame::LiveFrameResult JobFrame::frameWithDialog()
{
    road.commitCanvasEdit();
    return openAdvancedFrame({});
}

JobFrame::LiveFrameResult JobFrame::liveFrame(QWidget* dialogParent, const QList<Shape*>& shapes)
{
    if (shapes.isEmpty())
        return {};
    const LiveFrameResult result = runLiveFrame(dialogParent ? dialogParent : parent, shapes, {},
                                                {.allowMove = true,
                                                 .allowScale = false,
                                                 .allowRotate = false,
                                                 .applyToShapes = false,
                                                 .showRepeatControls = false});
    // The dialog framed variable text with its values; the canvas shows it as typed again.
    setEvaluateVariableText(false);
    if (ProjectDocument* document = road.appContext().document())
        document->UpdateVariableShapes();
    return result;
}

JobFrame::LiveFrameResult JobFrame::runLiveFrame(QWidget* dialogParent, const QList<Shape*>& shapes,
                                                 const QList<Shape*>& copies, const LiveFrameOptions& options)
{
    FrameAdvanced dialog(road, dialogParent);
    dialog.driver = road.appContext().machine().driver();
    dialog.setShapes(shapes, QSet<Shape*>(copies.begin(), copies.end()));
    dialog.configure(options.allowMove, options.allowScale, options.allowRotate, options.applyToShapes,
                     options.showRepeatControls);
    dialog.startFraming();
    dialog.exec();
    return {.shown = true,
            .startAfterClose = dialog.startAfterClose,
            .startRequested = dialog.startRequested,
            .nudge = dialog.nudge};
}
