#include "job/JobRoad.h"

#include "canvas/EditWindow.h"
#include "canvas/PreviewDialog.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "files/AutosaveKeeper.h"
#include "prefs/Preferences.h"
#include "job/CalibrationOffset.h"
#include "job/CylinderCorrectionArea.h"
#include "job/DisplayOffStart.h"
#include "job/JobLog.h"
#include "job/JobOutput.h"
#include "job/MachineFile.h"
#include "job/TrailingNumber.h"
#include "messages/MessageBoxes.h"
#include "messages/NoLaserNotice.h"
#include "messages/UnknownJobStateNotice.h"
#include "move/LaserStatus.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/DisplayUnits.h"
#include "device/GalvoRotaryConfig.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "document/VariableTextOutput.h"
#include "job/CutBuilder.h"
#include "job/CutPlanChecks.h"
#include "job/JobSettings.h"
#include "job/JobTimeEstimator.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/Connection.h"
#include "laser/transport/SerialPortList.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/VariableText.h"
#include "undo/UndoSelection.h"
#include "base/JsonValueHelpers.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

constexpr float edgeTolerance = 0.0002f;
constexpr float unbounded = 1e10f;

QString tr(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString boundsText(const Rect2& r)
{
    return QStringLiteral("XMin=%1mm, XMax=%2mm, YMin=%3mm, YMax=%4mm")
        .arg(r.x, 0, 'f', 2)
        .arg(r.x + r.w, 0, 'f', 2)
        .arg(r.y, 0, 'f', 2)
        .arg(r.y + r.h, 0, 'f', 2);
}

void logBounds(const char* label, const Rect2& r)
{
    if (debugLogFlag())
        qDebug("%s%s", label, qUtf8Printable(boundsText(r)));
}

std::optional<float> headZ(Protocol& driver)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (driver.GetPosition(&x, &y, &z))
        return z;
    return std::nullopt;
}

// Rotary and split marking move the work piece under the beam: a shape beyond
// the bed along the moving axis is still marked.
bool movesWorkPiece(Protocol& driver)
{
    bool rotary = false;
    bool split = false;
    return (driver.GetRotaryEnabled(&rotary) && rotary) ||
           (driver.SupportsSplitMarking() && driver.GetSplitMarkMode(&split) && split);
}

// The work area without limits along an axis (0 X, 1 Y).
void unbound(Rect2& work, int axis)
{
    (axis == 1 ? work.y : work.x) = -unbounded;
    (axis == 1 ? work.h : work.w) = 2.0f * unbounded;
}

bool outside(const Rect2& r, const Rect2& work)
{
    return r.x < work.x || r.x + r.w > work.x + work.w || r.y < work.y || r.y + r.h > work.y + work.h;
}

// The children of a group that lie in the rectangle, groups searched through.
void collectShapesInRect(GroupShape& group, const Rect2& rect, QList<Shape*>& out, bool& crossing)
{
    for (MinNode* node = group.children.head; node; node = node->next) {
        auto* child = static_cast<Shape*>(node);
        if (rect.contains(child->Bounds(), edgeTolerance))
            out.append(child);
        else if (auto* inner = dynamic_cast<GroupShape*>(child))
            collectShapesInRect(*inner, rect, out, crossing);
        else if (rect.intersects(child->Bounds()))
            crossing = true;
    }
}

} // namespace

JobRoad::JobRoad(AppContext& context, const Widgets& widgets) : context(context), ui(widgets) {}

void JobRoad::commitCanvasEdit()
{
    EditWindow* canvas = context.canvas();
    if (!canvas)
        return;
    canvas->cancelTool();
    QWidget* focused = QApplication::focusWidget();
    if (focused == canvas)
        return;
    // Taking the focus away ends an entry being typed in, which commits its value.
    canvas->setFocus(Qt::OtherFocusReason);
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

int JobRoad::startFromMode() const
{
    bool ok = false;
    const int mode = ui.startFrom->currentData().toInt(&ok);
    return ok ? mode : JobSettings::AbsoluteCoords;
}

JobRequest JobRoad::request(JobType type) const
{
    JobRequest job;
    job.type = type;
    job.startMode = startFromMode();
    job.optimisation = JobOptimisation::fromPreferences(context.preferences());
    job.selectionOnly = ui.cutSelected->isChecked();
    return job;
}

JobOutput JobRoad::output() const
{
    return output(ui.cutSelected->isChecked());
}

JobOutput JobRoad::output(bool selectionOnly) const
{
    JobOutput out;
    out.document = context.document();
    out.selection = context.selection().list.shapes;
    out.cutSelected = selectionOnly;
    out.selectionOrigin = ui.selectionOrigin->isChecked();
    out.marker = jobOriginMarkerXform;
    const Point2 bed = context.project().workspace().activeSize;
    out.workArea = Rect2(0.0f, 0.0f, bed.x, bed.y);
    return out;
}

Point2 JobRoad::jobOrigin(const Rect2& bounds, int mode) const
{
    if (mode == JobSettings::AbsoluteCoords || !context.preferences())
        return Point2(0.0f, 0.0f);
    return context.preferences()->originPointOf(bounds);
}

Rect2 JobRoad::workRect(Protocol& driver) const
{
    const Point2 bed = context.project().workspace().activeSize;
    Rect2 work(0.0f, 0.0f, bed.x, bed.y);
    bool rotary = false;
    // A gantry's rotary turns Y; a galvo marker's turns the axis of its rotary record.
    if (driver.GetRotaryEnabled(&rotary) && rotary) {
        GalvoRotaryConfig galvoRotary;
        const bool galvoAxis = driver.IsGalvo() && driver.LoadGalvoRotarySettings(galvoRotary);
        unbound(work, galvoAxis ? galvoRotary.axis : 1);
    }
    // Split marking moves the work piece along the split axis of external axis 0.
    bool split = false;
    if (driver.SupportsSplitMarking() && driver.GetSplitMarkMode(&split) && split) {
        const UserDevice* device = context.currentDevice();
        unbound(work, device ? readJsonOr(device->Settings, "external0_Axis"_L1, 0) : 0);
    }
    return work;
}

bool JobRoad::confirmStart(QWidget* askOver)
{
    if (!checkStart(askOver, Framing::WindowJob))
        return false;
    if (!context.machine().initialised()) {
        resetOriginMarker(false);
        context.machine().initialised() = true;
    }
    JobRequest job = request(Run);
    job.startChecked = true;
    return run(job);
}

bool JobRoad::confirmChecklist(QWidget* where)
{
    UserDevice* device = context.currentDevice();
    return !device || !readJsonOr(device->Settings, "Checklist"_L1, false) || device->Checklist.isEmpty() ||
           showInfoMessage(tr("Confirm Start"), device->Checklist, true, false,
                           where ? where : context.dialogParent());
}

bool JobRoad::checkStart(QWidget* where, Framing framing)
{
    if (!where)
        where = context.dialogParent();
    if (context.raiseWaitingNotice()) {
        context.showStatusMessage(tr("Start waits for your answer to the device notice"), true);
        return false;
    }
    Protocol* driver = context.machine().driver();
    if (refusedWhileDisplayOff(context) || noLaserConnected(driver, where) || unknownJobStateRefused(driver, where))
        return false;
    UserDevice* device = context.currentDevice();
    if (framing == Framing::WindowJob && framingBeforeStart.framesInstead(driver, device))
        return false;
    if (!confirmChecklist(where))
        return false;
    if (driver && !driver->CanSend()) {
        if (!isDevicePresent(driver)) {
            showCriticalMessage(tr("No device found"),
                                tr("The laser does not appear to be connected to your computer.\nMake sure it is "
                                   "plugged in, and any required drivers are installed."),
                                false, false, where);
            return false;
        }
        if (device && device->ConnectionKind == connectionKindNumber(ConnectionKind::Serial) && !driver->AllowsAutoPort() &&
            ui.serialPort->currentData().toString() == QLatin1String("(Choose)")) {
            showCriticalMessage(tr("No communication port chosen"),
                                tr("Please choose a communication port to connect to\nin the drop down that says "
                                   "'(Choose)' in the Laser window."),
                                false, false, where);
            return false;
        }
    }
    return true;
}

bool JobRoad::collectOutputShapes(QList<Shape*>& shapes, bool selectionOnly)
{
    shapes = output(selectionOnly).collect();
    if (!shapes.isEmpty())
        return true;
    if (selectionOnly && context.selection().list.shapes.isEmpty()) {
        if (!askWarningOkOrAction(tr("Nothing Selected"),
                                  tr("You have 'Cut Selected Graphics' enabled, but have not selected anything."),
                                  tr("Turn off Cut Selected"), true, context.dialogParent()))
            ui.cutSelected->setChecked(false);
    } else {
        showWarningMessage(tr("No Layers set to Output"), tr("You have no layers in your project set to output."),
                           false, false, context.dialogParent());
    }
    return false;
}

bool JobRoad::runJob(JobType type, CutBuilder* builder, const QString& text, Qt::KeyboardModifiers modifiers)
{
    JobRequest job = request(type);
    job.builder = builder;
    job.text = text;
    job.modifiers = modifiers;
    return run(job);
}

bool JobRoad::run(const JobRequest& job)
{
    commitCanvasEdit();
    Protocol* driver = context.machine().driver();
    if (!driver) {
        showWarningMessage(tr("No device selected"),
                           tr("In order to perform this operation, you need to set up and select a device."), false,
                           false, context.dialogParent());
        return false;
    }
    QList<Shape*> shapes;
    if (!collectOutputShapes(shapes, job.selectionOnly) || !cylinderCorrectionAllows(shapes))
        return false;
    // No autosave copy is written while the job is built and sent.
    const AutosavePause noAutosave(context.autosave());
    variableText().loadCsv();
    const VariableTextOutput variableOutput(context.document());
    bool discard = job.startMode == JobSettings::AbsoluteCoords && context.preferences() &&
                   context.preferences()->DiscardOutOfBoundsShapes;
    if (discard && driver->IsReady() && movesWorkPiece(*driver))
        discard = false;
    Rect2 bounds;
    output(job.selectionOnly).bounds(bounds, true, discard);
    logBounds("Cut Bounds : ", bounds);
    const Point2 bed = context.project().workspace().activeSize;
    logBounds("Page Bounds : ", Rect2(0.0f, 0.0f, bed.x, bed.y));
    const QScopedValueRollback ownJob(windowJob, true);
    return processJob(shapes, bounds, job);
}

bool JobRoad::cylinderCorrectionAllows(const QList<Shape*>& shapes)
{
    using CylinderCorrectionArea::Check;
    Rect2 area;
    switch (CylinderCorrectionArea::check(context, shapes, area, true, false)) {
    case Check::Cancel:
        return false;
    case Check::ShowBoundary:
        CylinderCorrectionArea::show(context, area);
        return false;
    default:
        return true;
    }
}

bool JobRoad::keepShapesInWorkArea(QList<Shape*>& shapes, Protocol& driver)
{
    const Rect2 work = workRect(driver);
    QList<GroupShape*> straddling;
    bool crossing = false;
    for (qsizetype i = shapes.size() - 1; i >= 0; --i) {
        Shape* shape = shapes[i];
        Rect2 outline;
        bool started = false;
        shape->AddOutputBounds(jobOriginMarkerXform, outline, started, true, false);
        if (started && work.contains(outline, edgeTolerance))
            continue;
        shapes.removeAt(i);
        if (!started)
            continue;
        if (auto* group = dynamic_cast<GroupShape*>(shape))
            straddling.prepend(group);
        else if (work.intersects(outline))
            crossing = true;
    }
    for (GroupShape* group : straddling)
        collectShapesInRect(*group, work, shapes, crossing);
    // No is the default: Return must not start a job with shapes cut short at the edge.
    if (crossing && !showWarningMessage(tr("Shapes crossing machine bounds"),
                                        tr("One or more shapes are crossing the edge of the machine workspace\nand "
                                           "will not be sent. Continue?"),
                                        true, false, context.dialogParent()))
        return false;
    if (shapes.isEmpty()) {
        showWarningMessage(tr("No shapes in bounds"),
                           tr("You have no shapes within the work area of your machine set to output."), false,
                           false, context.dialogParent());
        return false;
    }
    return true;
}

std::optional<float> JobRoad::startHeight(Protocol& driver, UserDevice& device, int mode)
{
    const bool enableZ = readJsonOr(device.Settings, "EnableZ"_L1, false);
    const bool relativeMoves = driver.DefaultRelativeZOnly();
    const bool relativeZOnly = readJsonOr(device.Settings, "RelativeZOnly"_L1, relativeMoves);
    if (debugLogFlag())
        qDebug("EnableZ: %d Relative: %d", int(enableZ), int(relativeZOnly));
    float z = 0.0f;
    // These machines count Z down from the surface they were focused on: the
    // job starts at minus where the head stands, or at 0 when it cannot say.
    if (enableZ && relativeMoves && mode != JobSettings::AbsoluteCoords &&
        driver.GetDeviceName().startsWith("Vexlar"_L1)) {
        if (const std::optional<float> head = headZ(driver)) {
            z = -*head;
            if (debugLogFlag())
                qDebug("Relative moves supported - Queried Z: %g (negated for ZStart)", double(*head));
        }
    }
    if (enableZ && !relativeMoves && (relativeZOnly || mode != JobSettings::AbsoluteCoords)) {
        if (const std::optional<float> head = headZ(driver)) {
            z = *head;
            if (debugLogFlag())
                qDebug("Relative moves not supported - Queried Z: %g (used for ZStart)", double(*head));
        } else if (!showWarningMessage(tr("Could not connect to laser"),
                                       tr("I was unable to ask your laser its current Z height value, so\nthe "
                                          "starting Z height will be the Material Height setting in the main cut "
                                          "list.\nDo you wish to continue?"),
                                       true, true, context.dialogParent())) {
            return std::nullopt;
        }
    }
    if (!relativeZOnly) {
        const float unit = context.project().designUnits().distanceFactor;
        if (driver.SupportsSupportHeight())
            z += float(ui.supportHeight->value()) / unit;
        if (driver.SupportsMaterialHeight())
            z += float(ui.materialHeight->value()) / unit;
    }
    z += calibrationOffset(driver, device);
    // This controller starts the head at the material thickness: near zero it
    // runs into the material.
    if (ruidaIsGweikeCloud(&driver) && z < 0.1f &&
        !showWarningMessage(tr("Material Thickness set near zero"),
                            tr("You are using a GWeike Cloud controller, and have your material thickness set very "
                               "close to zero.\nIf this is incorrect, it could cause your laser head to impact the "
                               "material. Do you want to continue?"),
                            true, true, context.dialogParent()))
        return std::nullopt;
    return z;
}

void JobRoad::setUpBuilder(CutBuilder& cuts, Protocol& driver, UserDevice& device, const JobRequest& job) const
{
    ProjectDocument* document = context.document();
    if (document) {
        cuts.orderSettings = CutOrderSettings::fromPrefs(document->uiPrefs);
        cuts.overlapDistance = document->uiPrefs.Optimize_OverlapDist;
    }
    const Point2 bed = context.project().workspace().activeSize;
    cuts.workArea = bed;
    for (const auto& [bit, on] : job.optimisation.planOptions(document ? &document->uiPrefs : nullptr))
        cuts.setOption(bit, on);
    if (job.type == Preview)
        cuts.setOption(CutPlan::NoReverseInterval, true);
    if (!driver.HasInstantPause() && readJsonOr(device.Settings, "FastPausing"_L1, true))
        cuts.pauseSegmentTime = 0.1f;
}

bool JobRoad::checkBounds(CutBuilder& cuts, Protocol& driver, const JobRequest& job, bool filtered)
{
    const int mode = job.startMode;
    Point2 reference(0.0f, 0.0f);
    if (mode == JobSettings::UserOrigin) {
        if (!driver.SupportsUserOrigin())
            return true;
        float xy[2] = {0.0f, 0.0f};
        if (driver.GetUserOrigin(xy))
            reference = Point2(xy[0], xy[1]);
    } else if (mode == JobSettings::CurrentPosition) {
        // A position that cannot be read is asked about, never passed over silently.
        if (!driver.GetPositionXY(&reference.x, &reference.y))
            return showWarningMessage(tr("Cut out of bounds"),
                                      tr("The machine position could not be read, so the job was not checked "
                                         "against the work area. Continue?"),
                                      true, false, context.dialogParent());
    }
    Rect2 normal;
    output(job.selectionOnly).bounds(normal, false, filtered);
    Rect2 overscan = cuts.bounds();
    if (mode != JobSettings::AbsoluteCoords) {
        const Point2 shift = reference - jobOrigin(normal, JobSettings::UserOrigin);
        for (Rect2* r : {&normal, &overscan}) {
            r->x += shift.x;
            r->y += shift.y;
        }
    }
    const Rect2 work = workRect(driver);
    const bool normalOut = outside(normal, work);
    if (!normalOut && !outside(overscan, work))
        return true;
    logBounds("Normal Cut Bounds : ", normal);
    logBounds("Overscan Cut Bounds : ", overscan);
    logBounds("Page Bounds : ", work);
    const QString text = normalOut ? tr("Cut might be out of bounds - Continue anyway?")
                                   : tr("Cut might be out of bounds due to overscan settings - Continue anyway?");
    if (showWarningMessage(tr("Cut out of bounds"), text, true, false, context.dialogParent()))
        return true;
    cuts.canceled = true;
    return false;
}

void JobRoad::estimateTime(CutBuilder& cuts, Protocol& driver, UserDevice& device) const
{
    if (!driver.IsGCodeDevice())
        return;
    JobTimeEstimator estimator;
    estimator.loadMachine(&device, &driver);
    for (Shape* shape : cuts.output)
        if (shape->GetType() == ShapeKind::Path)
            estimator.addPath(static_cast<PathShape*>(shape), shape->cutSetting);
    driver.SetEstimatedTime(estimator.estimate());
}

bool JobRoad::confirmMachineSpeeds(const CutBuilder& cuts, Protocol& driver) const
{
    MotionSimSettings machine;
    if (!driver.KnownMotionParams(machine))
        return true; // nothing told, nothing to say
    const QStringList slower =
        CutPlanChecks::speedLimitWarnings({cuts.layerCopies.cbegin(), cuts.layerCopies.cend()}, machine,
                                          context.machine().controlUnits());
    return slower.isEmpty() ||
           showWarningMessage(tr("Speed above the machine's"),
                              slower.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + tr("Do you wish to continue?"),
                              true, false, context.dialogParent());
}

void JobRoad::fillJobSettings(JobSettings& job, int mode, const Point2& origin, float zStart,
                              const Rect2& bounds) const
{
    job.originMode = mode;
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    bool rotary = false;
    int axis = 1;
    float steps = 360.0f;
    float diameter = 100.0f;
    if (driver && device && driver->SupportsRotary() && device->Settings.value(QLatin1String("rotaryMode")).isBool()) {
        rotary = device->Settings.value(QLatin1String("rotaryMode")).toBool();
        axis = device->Settings.value(QLatin1String("rotaryAxis")).toInt(axis);
        steps = readJsonOr(device->Settings, "rotarySteps"_L1, steps);
        diameter = readJsonOr(device->Settings, "rotaryDiameter"_L1, diameter);
    }
    bool split = false;
    if (driver && driver->SupportsSplitMarking())
        driver->GetSplitMarkMode(&split);
    if (driver && device && driver->SupportsFeeder()) {
        job.feederEnabled = readJsonOr(device->Settings, "Feeder_Enable"_L1, false);
        job.feedFirst = readJsonOr(device->Settings, "Feeder_FeedFirst"_L1, false);
        job.feedPause = readJsonOr(device->Settings, "Feeder_FeedPause"_L1, false);
        job.feedDelay = readJsonOr(device->Settings, "Feeder_FeedDelay"_L1, 0.0f);
        job.feedRepeatCount = device->Settings.value(QLatin1String("Feeder_RepeatCount")).toInt(0);
        const int distanceType = device->Settings.value(QLatin1String("Feeder_DistanceType")).toInt(0);
        float length = distanceType == 0   ? bounds.h
                       : distanceType == 1 ? context.project().workspace().activeSize.y
                                           : readJsonOr(device->Settings, "Feeder_ManualDistance"_L1, 0.0f);
        length += readJsonOr(device->Settings, "Feeder_DistanceAdjust"_L1, 0.0f);
        job.feedDistance = std::max(length, 0.0f);
        if (length <= 0.0f) {
            job.feederEnabled = false;
            job.feedRepeatCount = 0;
        }
    }
    job.originX = origin.x;
    job.originY = origin.y;
    if (ProjectDocument* document = context.document()) {
        job.alignH = document->uiPrefs.alignH();
        job.alignV = document->uiPrefs.alignV();
    }
    if (Preferences* prefs = context.preferences()) {
        job.mirrorX = prefs->mirrorX();
        job.mirrorY = prefs->mirrorY();
    }
    job.startZ = zStart;
    job.rotaryEnabled = rotary;
    job.rotaryAxis = axis;
    job.rotaryUnitsPerTurn = steps;
    job.rotaryDiameter = diameter;
    job.splitMarking = split;
}

bool JobRoad::processJob(QList<Shape*> shapes, const Rect2& bounds, const JobRequest& job)
{
    const JobType type = job.type;
    const int mode = job.startMode;
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    if (!driver || !device)
        return false;
    // A job for the machine passes the Start gate before anything is built.
    if ((type == Run || type == Send) && !job.startChecked &&
        !checkStart(job.askOver, windowJob ? Framing::WindowJob : Framing::OtherJob))
        return false;
    // The start-at choice of the preview holds for this one job.
    const auto clearStartAt = qScopeGuard([this] { startAtPending = false; });
    const auto clearBusy = qScopeGuard([this] { busy = false; });
    const Point2 origin = jobOrigin(bounds, mode);
    const bool filtered = mode == JobSettings::AbsoluteCoords && context.preferences() &&
                          context.preferences()->DiscardOutOfBoundsShapes;
    if (filtered && !keepShapesInWorkArea(shapes, *driver))
        return false;
    float zStart = 0.0f;
    if (type != Preview) {
        const std::optional<float> z = startHeight(*driver, *device, mode);
        if (!z)
            return false;
        zStart = *z;
    }
    CutBuilder local;
    CutBuilder& cuts = job.builder ? *job.builder : local;
    setUpBuilder(cuts, *driver, *device, job);
    cuts.finish = driver->JobFinishPosition(mode, origin);
    busy = true;
    cuts.build(shapes, origin, driver, jobOriginMarkerXform);
    busy = false;
    if (cuts.canceled)
        return false;
    cuts.jobStartMode = mode;
    cuts.jobOrigin = origin;
    cuts.jobZStart = zStart;
    cuts.jobBounds = bounds;
    const bool checked = type == BuildOnly || type == Run ||
                         (type == Save && (mode == JobSettings::UserOrigin || mode == JobSettings::AbsoluteCoords));
    if (checked && !driver->ChecksBoundsInController() && readJsonOr(device->Settings, "EnableBoundsCheck"_L1, true) &&
        !checkBounds(cuts, *driver, job, filtered))
        return false;
    if (type == BuildOnly)
        return true;
    if (type == Preview)
        return preview(cuts, origin, shapes, bounds, job);

    JobSettings settings;
    fillJobSettings(settings, mode, origin, zStart, bounds);
    if (startAtPending) {
        settings.resumeEnabled = true;
        settings.resumePath = startAtPath;
        settings.resumePass = startAtPass;
        settings.resumePrimitive = startAtPoint;
    }
    // A start's checks first (a G-code board's state, its laser mode): what
    // they read again gives the estimate its rates.
    if (type == Run && driver->PrepareJobStart() != TransferOk)
        return false;
    if ((type == Run || type == Send) && !confirmMachineSpeeds(cuts, *driver))
        return false;
    estimateTime(cuts, *driver, *device);
    if (driver->IsGalvo() && (settings.rotaryEnabled || settings.splitMarking)) {
        // A galvo job marked in slices goes to its run tool, which moves the
        // axis and sends the slices itself: nothing goes out here, and the
        // job counts as not delivered by the road.
        const MarkingRunnerKind kind = settings.rotaryEnabled ? MarkingRunnerKind::Rotary : MarkingRunnerKind::Split;
        busy = true;
        if (context.runMarkingRunner(kind, *this, cuts, shapes))
            return false;
        busy = false;
    }
    busy = true;
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    const bool generated = driver->GenerateCuts(cuts, settings, data, type == Save);
    qInfo("Protocol::GenerateCuts time: %lld", timer.elapsed());
    busy = false;
    if (!generated || !deliver(job, data))
        return false;
    // A job run from a point the preview chose is a resumed one: the fills stay.
    advanceAfterJob(startAtPending);
    return true;
}

bool JobRoad::generateBuiltJob(CutBuilder& cuts)
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return false;
    JobSettings settings;
    fillJobSettings(settings, cuts.jobStartMode, cuts.jobOrigin, cuts.jobZStart, cuts.jobBounds);
    busy = true;
    const auto clearBusy = qScopeGuard([this] { busy = false; });
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    const bool generated = driver->GenerateCuts(cuts, settings, data, false);
    qInfo("Protocol::GenerateCuts time: %lld", timer.elapsed());
    return generated;
}

bool JobRoad::deliver(const JobRequest& job, const QByteArray& data)
{
    const JobType type = job.type;
    const QString& text = job.text;
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    ProjectDocument* document = context.document();
    const auto clearBusy = qScopeGuard([this] { busy = false; });
    if (type == Save) {
        const QString path = text.isEmpty()
                                 ? MachineFile::askSavePath(context.dialogParent(), *driver, *device,
                                                            document ? document->fileName : QString())
                                 : text;
        if (path.isEmpty())
            return false;
        busy = true;
        return MachineFile::write(path, data, context.dialogParent());
    }
    int result = TransferNothingDone;
    if (type == Run) {
        if (context.preferences() && context.preferences()->SaveJobLog)
            logJob(QString());
        busy = true;
        result = driver->SendJob(data, false, false);
    } else if (type == Send && document) {
        if (readJsonOr(device->Settings, "AutoIncrementFilename"_L1, false))
            document->sendName = incrementTrailingNumber(document->sendName);
        const bool runAfter =
            driver->GetDeviceName() == QLatin1String("Vexlar Pro") || job.modifiers == Qt::ShiftModifier;
        busy = true;
        result = driver->UploadFile(data, QString::fromUtf8(document->sendName), runAfter);
        if (result == TransferOk && context.preferences() && context.preferences()->SaveJobLog)
            logJob(QString::fromUtf8(document->sendName));
    }
    if (result == TransferFailed) {
        // An earlier transfer's success must not stand beside this failure.
        context.showStatusMessage(tr("Transfer failed"), true);
        showCriticalMessage(tr("Transfer failed"),
                            tr("There was a problem sending data to the laser.\nThe machine may be busy or paused."),
                            false, false, context.dialogParent());
    }
    return result == TransferOk;
}

bool JobRoad::preview(CutBuilder& cuts, const Point2& origin, QList<Shape*> shapes, const Rect2& bounds,
                      const JobRequest& job)
{
    QWidget* previewParent = job.previewParent;
    Protocol* driver = context.machine().driver();
    int chosen = PreviewDialog::NoAction;
    {
        busy = true;
        PreviewDialog dialog(context, cuts, origin, previewParent ? previewParent : context.dialogParent());
        dialog.setWindowFlag(Qt::Window, true);
        dialog.setActionEnabled(PreviewDialog::SendJob, driver->CanUploadFiles());
        dialog.setActionEnabled(PreviewDialog::SaveJob, driver->CanSaveJobFile());
        const bool accepted = dialog.exec() == QDialog::Accepted;
        busy = false;
        if (!accepted || dialog.action() == PreviewDialog::NoAction)
            return accepted;
        chosen = dialog.action();
        // Without a chosen point the preview's buttons run the whole job.
        startAtPending = dialog.startFromHere();
        startAtPath = dialog.startPath();
        startAtPass = dialog.startPass();
        startAtPoint = dialog.startPoint();
    }
    cuts.clear();
    // The chosen action runs the previewed job with its own options.
    JobRequest chosenJob = job;
    chosenJob.type = chosen == PreviewDialog::StartJob ? Run : chosen == PreviewDialog::SendJob ? Send : Save;
    chosenJob.builder = nullptr;
    chosenJob.text.clear();
    chosenJob.previewParent = nullptr;
    chosenJob.modifiers = Qt::NoModifier;
    return processJob(shapes, bounds, chosenJob);
}

void JobRoad::logJob(const QString& sentFile) const
{
    ProjectDocument* document = context.document();
    JobLog::inDocuments().append(JobLog::deviceLabel(context.currentDevice()), document ? document->fileName : QString(),
                                 sentFile);
}

bool JobRoad::advanceAfterJob(bool resumed) const
{
    const bool text = advanceVariableText();
    Protocol* driver = context.machine().driver();
    const bool fills = !resumed && driver && driver->IsGalvo() && advanceRotatingFills();
    return text || fills;
}

bool JobRoad::advanceVariableText() const
{
    ProjectDocument* document = context.document();
    if (!document || !document->HasActiveVariableShapes() || !variableText().autoAdvance)
        return false;
    variableText().advance();
    // The project keeps the sequence: saved and autosaved, a number is never used twice.
    emit context.project().projectDataChanged();
    emit context.project().shapesAddedRemoved(); // the sequence moved: the dock shows it
    return true;
}

bool JobRoad::advanceRotatingFills() const
{
    if (!advanceAutoRotateLayers())
        return false;
    // Marked and autosaved as the layers' own edits are: the next job goes on from this angle.
    emit context.project().projectDataChanged();
    emit context.project().cutSettingChanged(nullptr);
    return true;
}
