// The window's short slots: selection stepping, view style and debug
// drawing, the frame-selection zoom, path, image and array commands, and the
// machine buttons that go through the machine-control service.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "move/Core_MachineControl.h"
#include "arrange/ArraySelection.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapes/ArrayShape.h"
#include "shapes/BitmapShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "undo/UndoDuplicateArray.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoHistory.h"

#include <QMessageBox>

namespace {
enum DebugPart : int { DebugMaster, DebugBezierPoints, DebugBoundingBoxes, DebugClosingPrimitives };
} // namespace

void MainWindow::action_selectNext()
{
    ui->ewEdit->selectNeighbour(1);
}

void MainWindow::action_selectPrev()
{
    ui->ewEdit->selectNeighbour(-1);
}

// --- View style and debug drawing ---

void MainWindow::setViewStyle(bool antialiasing, bool filled)
{
    if (Preferences* prefs = globalPreferences()) {
        prefs->Antialiasing = antialiasing;
        prefs->FilledView = filled;
    }
    sendLaserEvent(LE_ViewSettingsChanged);
}

void MainWindow::checkViewStyleActions()
{
    const Preferences* prefs = globalPreferences();
    const bool smooth = prefs && prefs->Antialiasing;
    const bool filled = prefs && prefs->FilledView;
    ui->actionView_Wireframe_Coarse->setChecked(!smooth && !filled);
    ui->actionView_Wireframe_Smooth->setChecked(smooth && !filled);
    ui->actionView_Filled_Coarse->setChecked(!smooth && filled);
    ui->actionView_Filled_Smooth->setChecked(smooth && filled);
}

void MainWindow::on_actionView_Wireframe_Coarse_triggered() { setViewStyle(false, false); }
void MainWindow::on_actionView_Wireframe_Smooth_triggered() { setViewStyle(true, false); }
void MainWindow::on_actionView_Filled_Coarse_triggered() { setViewStyle(false, true); }
void MainWindow::on_actionView_Filled_Smooth_triggered() { setViewStyle(true, true); }

void MainWindow::on_actionToggle_Wireframe_Filled_triggered()
{
    const Preferences* prefs = globalPreferences();
    if (prefs)
        setViewStyle(prefs->Antialiasing, !prefs->FilledView);
}

void MainWindow::changeDebugDrawing(int part, bool on)
{
    EditWindow::DebugDrawing debug = ui->ewEdit->debugDrawing();
    switch (part) {
    case DebugMaster: debug.enabled = on; break;
    case DebugBezierPoints: debug.bezierPoints = on; break;
    case DebugBoundingBoxes: debug.boundingBoxes = on; break;
    case DebugClosingPrimitives: debug.closingPrimitives = on; break;
    default: return;
    }
    ui->ewEdit->setDebugDrawing(debug);
    for (QAction* action : {ui->actionDebug_BezierPoints, ui->actionDebug_BoundingBox, ui->actionDebug_ClosingPrim})
        action->setVisible(debug.enabled);
    ui->ewEdit->update();
}

void MainWindow::on_actionDebug_Drawing_triggered(bool checked) { changeDebugDrawing(DebugMaster, checked); }
void MainWindow::on_actionDebug_BezierPoints_triggered(bool checked) { changeDebugDrawing(DebugBezierPoints, checked); }
void MainWindow::on_actionDebug_BoundingBox_triggered(bool checked) { changeDebugDrawing(DebugBoundingBoxes, checked); }
void MainWindow::on_actionDebug_ClosingPrim_triggered(bool checked)
{
    changeDebugDrawing(DebugClosingPrimitives, checked);
}

// --- Shape commands ---

void MainWindow::editArray(bool add, bool remove, bool duplicate)
{
    ProjectDocument* document = currentDocument();
    const ArraySelection arrays = classifyArraySelection(selection().list.shapes);
    if (!document || !arrays.array)
        return;
    if (add && arrays.mixed)
        undoHistory().push(new UndoEditArray(document, arrays.array, arrays.shapes, false));
    else if (remove && arrays.onlyArray)
        undoHistory().push(new UndoEditArray(document, arrays.array, arrays.shapes, true));
    else if (duplicate && arrays.onlyArray)
        undoHistory().push(new UndoDuplicateArray(document, arrays.array));
}

void MainWindow::on_actionAdd_To_Array_triggered() { editArray(true, false, false); }
void MainWindow::on_actionRemove_From_Array_triggered() { editArray(false, true, false); }
void MainWindow::on_actionDuplicate_Array_triggered() { editArray(false, false, true); }

void MainWindow::on_actionExit_Array_triggered()
{
    ProjectDocument* document = currentDocument();
    const ArraySelection arrays = classifyArraySelection(selection().list.shapes);
    if (document && arrays.array)
        undoHistory().push(new UndoEditArray(document, arrays.array, arrays.array->sources, true));
}

// --- Machine buttons ---

void MainWindow::on_pbHome_clicked() { machineControl->homeMachine(); }
void MainWindow::on_pbHomeAlternate_clicked() { machineControl->homeMachine(); }
void MainWindow::on_pbGotoUserOrigin_clicked() { machineControl->GoToUserOrigin(); }

void MainWindow::on_actionHome_Laser_triggered()
{
    if (Protocol* driver = protocol(); driver && !driver->IsGalvo())
        machineControl->homeMachine();
}

void MainWindow::on_actionGo_to_User_Origin_triggered()
{
    if (ui->pbGotoUserOrigin->isVisible() && ui->pbGotoUserOrigin->isEnabled())
        machineControl->GoToUserOrigin();
}

void MainWindow::on_actionJog_Laser_Left_triggered() { machineControl->JogXY(-1, 0, true); }
void MainWindow::on_actionJog_Laser_Right_triggered() { machineControl->JogXY(1, 0, true); }
void MainWindow::on_actionJog_Laser_Foward_triggered() { machineControl->JogXY(0, 1, true); }
void MainWindow::on_actionJog_Laser_Back_triggered() { machineControl->JogXY(0, -1, true); }

void MainWindow::on_actionGet_Controller_Info_triggered()
{
    Protocol* driver = protocol();
    if (!driver || !driver->HasControllerInfo())
        return;
    QString info;
    const QString title = tr("Controller Status Info");
    if (driver->GetJobStatistics(info))
        QMessageBox::information(this, title, info);
    else
        QMessageBox::critical(this, title, tr("There was an error reading the status information from the controller."));
}
