// The print-and-cut target record's window hooks, "Nest Selected" through the
// outside nesting web tool, and the developer's device kind list.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "arrange/NestedSvgImport.h"
#include "canvas/EditWindow.h"
#include "widgets/FileDialog.h"
#include "job/JobRoad.h"
#include "window/LaserEventWatcher.h"

#include "AppStartupRecord.h"
#include "base/DebugLogFlag.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "geometry/OutputTolerance.h"
#include "job/PrintAndCutTargets.h"
#include "laser/framework/DeviceKindExport.h"
#include "laser/transport/ConnectionKindNames.h"
#include "shapes/ArrayParams.h"
#include "shapes/Shape.h"

#include <QStandardPaths>

void MainWindow::setUpPrintAndCutTargets()
{
    PrintAndCutTargets& targets = printAndCutTargets();
    targets.hooks.showValid = [this](bool first, bool second) {
        ui->actionSet_First_Target_Position->setChecked(first);
        ui->actionSet_Second_Target_Position->setChecked(second);
    };
    targets.hooks.resetCommand = [this] { on_actionReset_Print_Cut_triggered(); };
    canvas()->setTargetOverlay(
        [](QPainter& painter, const QTransform& view) { drawTargetOverlay(printAndCutTargets(), painter, view); });
    // A target shape that was deleted or moved no longer marks the printed target.
    new LaserEventWatcher(this,
                          {LE_ProjectReplaced, LE_ShapesAddedRemoved, LE_ShapesChanged, LE_TransformsChanged,
                           LE_UndoPerformed},
                          [this] {
                              validatePrintAndCutTargets(printAndCutTargets(), currentDocument());
                              copyPrintAndCutTargetsToRoad();
                          });
}

void MainWindow::copyPrintAndCutTargetsToRoad()
{
    const PrintAndCutTargets& t = printAndCutTargets();
    road->printAndCut.targets[0] = {t.target1, t.actual1, t.valid1};
    road->printAndCut.targets[1] = {t.target2, t.actual2, t.valid2};
    canvas()->update();
}

void MainWindow::on_actionNest_Selected_triggered()
{
    commitCanvasEdit();
    QList<Shape*> shapes = selection().selectedShapes();
    if (shapes.isEmpty() && currentDocument()) {
        for (MinNode* node = currentDocument()->shapes.head; node; node = node->next)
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
    environment.parent = this;
    environment.toolAddress = globalPreferences()->NestingWebToolAddress;
    environment.writeSvg = nestSvgWriter;
    environment.tolerance = outputTolerance();
    exportForNesting(config, shapes, environment);
}

void MainWindow::on_actionInspect_Project_Shapes_triggered()
{
    // The developer picks where the list goes; nothing is written beside the program.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QStringList chosen = openFilesDialog(this, tr("Export Device Kinds"), tr("JSON files (*.json)"), folder,
                                               SaveFile, QStringLiteral("devs.json"), QStringLiteral("json"));
    if (chosen.isEmpty())
        return;
    exportDeviceKinds(chosen.first(), connectionKindNames());
    if (debugLogFlag())
        qDebug("Break here to inspect pathshapes");
}
