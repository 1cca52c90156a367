#include "job/JobPanel.h"
#include "context/ProjectSession.h"

#include "arrange/NestedSvgImport.h"
#include "arrange/NestingSvgWriter.h"
#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/WindowTr.h"
#include "dialogs/OptimizationSettingsDialog2.h"
#include "job/ClickModifiers.h"
#include "job/CylinderCorrectionArea.h"
#include "job/JobFrame.h"
#include "job/MachineFile.h"
#include "job/WendrixSendWizard.h"
#include "messages/MessageBoxes.h"
#include "messages/NoLaserNotice.h"
#include "prefs/Preferences.h"
#include "widgets/FileDialog.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "job/PrintAndCutTargets.h"
#include "laser/framework/DeviceKindExport.h"
#include "laser/framework/Protocol.h"
#include "laser/transport/ConnectionKindNames.h"
#include "shapes/ArrayParams.h"
#include "shapes/Shape.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QGuiApplication>
#include <QPushButton>
#include <QStandardPaths>

#include <QTimer>

#include <algorithm>
#include <iterator>

JobPanel::JobPanel(AppContext& context, const Widgets& widgets, bool& pauseTextShown, QObject* parent)
    : QObject(parent), context(context), ui(widgets), pauseTextShown(pauseTextShown),
      jobRoad(std::make_unique<JobRoad>(context, widgets.road)),
      jobFrame(std::make_unique<JobFrame>(*jobRoad, context.dialogParent())), nestSvgWriter(writeNestingSvg)
{
    buttonClicks = new ClickModifiers(this);
    buttonClicks->watch(ui.frame);
    buttonClicks->watch(ui.outlineFrame);
    buttonClicks->watch(ui.send);
    connectCommands();
    setUpPrintAndCutTargets();
    jobRoad->framingBeforeStart.setFraming([this] { liveFrameJob(); });
    // The output buttons offer what the project now holds.
    for (auto change : {&ProjectSession::projectReplaced, &ProjectSession::shapesAddedRemoved,
                        &ProjectSession::shapesChanged})
        connect(&context.project(), change, this, &JobPanel::updateOutputButtons);
}

JobPanel::~JobPanel() = default;

void JobPanel::connectCommands()
{
    connect(ui.start, &QPushButton::clicked, this, [this] { confirmStart(); });
    connect(ui.send, &QPushButton::clicked, this, &JobPanel::sendJob);
    connect(ui.saveFile, &QPushButton::clicked, this, [this] { jobRoad->runJob(JobRoad::Save, nullptr, QString()); });
    connect(ui.runFile, &QPushButton::clicked, this, &JobPanel::runFromDisk);
    connect(ui.frame, &QPushButton::clicked, this, &JobPanel::frameJobClicked);
    connect(ui.outlineFrame, &QPushButton::clicked, this, &JobPanel::frameOutlineClicked);
    connect(ui.pause, &QPushButton::clicked, this, &JobPanel::pauseOrResume);
    connect(ui.stop, &QPushButton::clicked, this, &JobPanel::stopJob);
    connect(ui.saveCutFile, &QAction::triggered, this,
            [this] { jobRoad->runJob(JobRoad::Save, nullptr, QString()); });
    connect(ui.preview, &QAction::triggered, this,
            [this] { jobRoad->runJob(JobRoad::Preview, nullptr, QString()); });
    // The shortcuts act only while their button is offered.
    connect(ui.startLaser, &QAction::triggered, this, [this] {
        if (ui.start->isVisible())
            confirmStart();
    });
    connect(ui.sendToLaser, &QAction::triggered, this, [this] {
        if (ui.send->isVisible() && ui.send->isEnabled())
            sendJob();
    });
    // A shortcut never fires the beam, whatever it holds.
    connect(ui.frameLaser, &QAction::triggered, this, [this] {
        if (!ui.frame->isVisible() || !ui.frame->isEnabled())
            return;
        if (galvoDriver()) {
            if (!noLaserToFrame())
                liveFrameJob();
            return;
        }
        jobRoad->commitCanvasEdit();
        jobFrame->frameJob(Qt::NoModifier);
    });
    connect(ui.outlineFrameLaser, &QAction::triggered, this, [this] {
        if (ui.outlineFrame->isVisible() && ui.outlineFrame->isEnabled())
            frameOutline(Qt::NoModifier);
    });
    connect(ui.pauseLaser, &QAction::triggered, this, &JobPanel::pauseOrResume);
    connect(ui.stopLaser, &QAction::triggered, this, &JobPanel::stopJob);
    connect(ui.firstTarget, &QAction::triggered, this, [this] { setPrintAndCutTarget(0); });
    connect(ui.secondTarget, &QAction::triggered, this, [this] { setPrintAndCutTarget(1); });
    connect(ui.road.alignScaled, &QAction::triggered, this,
            [this] { alignOutputToTargets(ui.road.alignScaled, ui.road.alignUnscaled); });
    connect(ui.road.alignUnscaled, &QAction::triggered, this,
            [this] { alignOutputToTargets(ui.road.alignUnscaled, ui.road.alignScaled); });
    connect(ui.resetPrintCut, &QAction::triggered, this, &JobPanel::resetPrintAndCut);
    connect(ui.nestSelected, &QAction::triggered, this, &JobPanel::nestSelected);
    connect(ui.inspectProjectShapes, &QAction::triggered, this, &JobPanel::inspectProjectShapes);
    if (ui.optimizationSettings)
        connect(ui.optimizationSettings, &QPushButton::clicked, this, &JobPanel::editOptimizationSettings);
}

void JobPanel::updateOutputButtons()
{
    const ProjectDocument* project = context.document();
    const bool hasShapes = project && project->shapes.head != nullptr;
    // The panel handles each of them, so none is a command not built yet.
    for (QPushButton* button : {ui.start, ui.send, ui.saveFile, ui.frame, ui.outlineFrame})
        button->setEnabled(hasShapes);
    ui.saveCutFile->setEnabled(hasShapes);
}

bool JobPanel::handles(const QObject* command) const
{
    const QObject* handled[] = {ui.start, ui.send, ui.saveFile, ui.runFile, ui.frame, ui.outlineFrame, ui.pause,
                                ui.stop, ui.saveCutFile, ui.preview, ui.startLaser, ui.sendToLaser, ui.frameLaser,
                                ui.outlineFrameLaser, ui.pauseLaser, ui.stopLaser, ui.firstTarget, ui.secondTarget,
                                ui.road.alignScaled, ui.road.alignUnscaled, ui.resetPrintCut, ui.nestSelected,
                                ui.inspectProjectShapes, ui.optimizationSettings};
    return command && std::find(std::begin(handled), std::end(handled), command) != std::end(handled);
}

void JobPanel::editOptimizationSettings()
{
    if (ProjectDocument* document = context.document()) {
        OptimizationSettingsDialog2 dialog(document->uiPrefs, context.project(), context.dialogParent());
        dialog.exec();
    }
}

bool JobPanel::confirmStart()
{
    return jobRoad->confirmStart();
}

void JobPanel::sendJob()
{
    // Taken now: the build before the transfer can take seconds.
    const Qt::KeyboardModifiers held = buttonClicks->clickInProgress() ? buttonClicks->take()
                                                                       : QGuiApplication::queryKeyboardModifiers();
    // A driver that saves machine files but cannot store them sends them to
    // the companion receiver on another computer: of the Start checks only
    // the checklist concerns that job.
    Protocol* driver = context.machine().driver();
    UserDevice* device = context.currentDevice();
    if (driver && device && !driver->CanUploadFiles() && driver->CanSaveJobFile()) {
        if (!jobRoad->confirmChecklist())
            return;
        const ProjectDocument* project = context.document();
        WendrixSendWizard wizard(
            *device, project ? project->fileName : QString(), [this](const QString& path) { return jobRoad->runJob(JobRoad::Save, nullptr, path); },
            context.dialogParent());
        wizard.exec();
        emit context.machine().deviceChanged(); // a confirmed link is kept in the device record
        return;
    }
    if (!jobRoad->checkStart(nullptr, JobRoad::Framing::WindowJob))
        return;
    JobRequest job = jobRoad->request(JobRoad::Send);
    job.modifiers = held;
    job.startChecked = true;
    jobRoad->run(job);
}

void JobPanel::runFromDisk()
{
    if (Protocol* driver = context.machine().driver())
        MachineFile::upload(context, context.dialogParent(), driver->GetDeviceName() == QLatin1String("Vexlar Pro"));
}

bool JobPanel::galvoDriver() const
{
    Protocol* driver = context.machine().driver();
    return driver && driver->IsGalvo();
}

void JobPanel::liveFrameJob()
{
    // The window's Start runs the job once the dialog has gone (rotary and
    // split marking have their own run tools).
    if (jobFrame->frameWithDialog().startAfterClose)
        QTimer::singleShot(1, this, [this] { jobRoad->framingBeforeStart.startFramed([this] { return confirmStart(); }); });
}

bool JobPanel::noLaserToFrame() const
{
    return noLaserConnected(context.machine().driver(), context.dialogParent());
}

void JobPanel::frameJobClicked()
{
    if (galvoDriver()) {
        buttonClicks->take();
        if (noLaserToFrame())
            return;
        liveFrameJob();
        return;
    }
    jobRoad->commitCanvasEdit();
    jobFrame->frameJob(buttonClicks->take());
}

void JobPanel::frameOutlineClicked()
{
    frameOutline(buttonClicks->take());
}

void JobPanel::frameOutline(Qt::KeyboardModifiers clickModifiers)
{
    if (noLaserToFrame())
        return;
    jobRoad->commitCanvasEdit();
    jobFrame->frameOutline(clickModifiers);
}

void JobPanel::pauseOrResume()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    if (pauseTextShown) {
        if (driver->Pause()) {
            ui.pause->setText(windowTr("Resume"));
            pauseTextShown = false;
        }
    } else if (driver->Resume()) {
        ui.pause->setText(windowTr("Pause"));
        pauseTextShown = true;
    }
}

// The debug log times the press, so how soon the stop reaches the machine can be read from the
// program's own record.
void JobPanel::stopJob()
{
    if (Protocol* driver = context.machine().driver()) {
        qDebug("Stop: the driver is told to stop");
        driver->Stop();
    }
}

UndoGroup* JobPanel::addValidCorrectionArea(const Rect2& area)
{
    return CylinderCorrectionArea::show(context, area);
}

// ---- Print and cut ----------------------------------------------------------

void JobPanel::setUpPrintAndCutTargets()
{
    if (EditWindow* canvas = context.canvas())
        canvas->setTargetOverlay(
            [](QPainter& painter, const QTransform& view) { drawTargetOverlay(printAndCutTargets(), painter, view); });
    // A target shape that was deleted or moved no longer marks the printed target.
    const auto revalidate = [this] {
        validatePrintAndCutTargets(printAndCutTargets(), context.document(), *this);
        copyPrintAndCutTargetsToRoad();
    };
    ProjectSession* project = &context.project();
    for (auto change : {&ProjectSession::projectReplaced, &ProjectSession::shapesAddedRemoved,
                        &ProjectSession::shapesChanged, &ProjectSession::transformsChanged,
                        &ProjectSession::undoPerformed})
        connect(project, change, this, revalidate);
}

void JobPanel::showValid(bool first, bool second)
{
    ui.firstTarget->setChecked(first);
    ui.secondTarget->setChecked(second);
}

void JobPanel::copyPrintAndCutTargetsToRoad()
{
    const PrintAndCutTargets& t = printAndCutTargets();
    jobRoad->printAndCut.targets[0] = {t.target1, t.actual1, t.valid1};
    jobRoad->printAndCut.targets[1] = {t.target2, t.actual2, t.valid2};
    repaintCanvas();
}

void JobPanel::repaintCanvas()
{
    if (EditWindow* canvas = context.canvas())
        canvas->update();
}

// Why a second target that was read is not usable.
static QString secondTargetFault(const PrintAndCutTargets& record)
{
    if (record.shape2 == record.shape1)
        return windowTr("You need to select a different target for the second position");
    if (record.actual2 == record.actual1)
        return windowTr("You must move the laser to the location of the second target");
    return windowTr("Insufficient separation between targets");
}

void JobPanel::setPrintAndCutTarget(int index)
{
    QAction* action = index == 0 ? ui.firstTarget : ui.secondTarget;
    const QList<Shape*>& selected = context.selection().list.shapes;
    if (selected.isEmpty()) {
        action->setChecked(jobRoad->printAndCut.targets[index].valid);
        return;
    }
    if (selected.size() > 1) {
        action->setChecked(jobRoad->printAndCut.targets[index].valid);
        showWarningMessage(
            windowTr("Print and Cut"),
            windowTr("Must only have one shape selected. Please group multiple shapes to use as a target"), false,
            false, context.dialogParent());
        return;
    }
    PrintAndCutTargets& record = printAndCutTargets();
    UserDevice* device = context.currentDevice();
    const bool read = index == 0 ? ::setPrintAndCutTarget(record, selected.first(), context.machine().driver(), device)
                                 : setSecondPrintAndCutTarget(record, selected.first(), context.machine().driver(), device);
    copyPrintAndCutTargetsToRoad();
    ui.firstTarget->setChecked(record.valid1);
    ui.secondTarget->setChecked(record.valid2);
    if (!read)
        showCriticalMessage(windowTr("Communication failed"),
                            windowTr("Unable to query the current position of the laser"), false, false,
                            context.dialogParent());
    else if (index == 1 && !record.valid2)
        showCriticalMessage(windowTr("Target Set Failed"), secondTargetFault(record), false, false,
                            context.dialogParent());
    jobRoad->applyPrintAndCutAlignment();
}

void JobPanel::alignOutputToTargets(QAction* chosen, QAction* other)
{
    if (!jobRoad->printAndCut.bothValid()) {
        chosen->setChecked(false);
        return;
    }
    chosen->setChecked(true);
    other->setChecked(false);
    jobRoad->applyPrintAndCutAlignment();
    // The overlay shows which kind of alignment was taken.
    if (chosen->isChecked()) {
        PrintAndCutTargets& record = printAndCutTargets();
        (chosen == ui.road.alignScaled ? record.alignScaled : record.alignUnscaled) = true;
        repaintCanvas();
    }
}

void JobPanel::resetPrintAndCut()
{
    jobRoad->printAndCut.reset();
    printAndCutTargets().reset();
    repaintCanvas();
    for (QAction* action : {ui.firstTarget, ui.secondTarget, ui.road.alignScaled, ui.road.alignUnscaled})
        action->setChecked(false);
    jobRoad->applyPrintAndCutAlignment();
}

// ---- Nesting and the device kind list ----------------------------------------

void JobPanel::nestSelected()
{
    jobRoad->commitCanvasEdit();
    QList<Shape*> shapes = context.selection().selectedShapes();
    ProjectDocument* document = context.document();
    if (shapes.isEmpty() && document) {
        for (MinNode* node = document->shapes.head; node; node = node->next)
            shapes.append(static_cast<Shape*>(node));
    }
    if (shapes.isEmpty())
        return;
    NestConfig config;
    bool mirrorX = false;
    bool mirrorY = false;
    currentDeviceMirror(mirrorX, mirrorY);
    config.setViewMirror(mirrorX, mirrorY);
    NestEnvironment environment;
    environment.parent = context.dialogParent();
    environment.toolAddress = context.preferences()->NestingWebToolAddress;
    environment.writeSvg = nestSvgWriter;
    environment.tolerance = outputTolerance();
    exportForNesting(config, shapes, environment, context.undo());
}

void JobPanel::inspectProjectShapes()
{
    // The developer picks where the list goes; nothing is written beside the program.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QStringList chosen =
        openFilesDialog(context.dialogParent(), windowTr("Export Device Kinds"), windowTr("JSON files (*.json)"),
                        folder, SaveFile, QStringLiteral("devs.json"), QStringLiteral("json"));
    if (chosen.isEmpty())
        return;
    exportDeviceKinds(chosen.first(), connectionKindNames());
    if (debugLogFlag())
        qDebug("Break here to inspect pathshapes");
}
