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
#include "undo/UndoClosePath.h"
#include "undo/UndoDuplicateArray.h"
#include "undo/UndoEditArray.h"
#include "undo/UndoHistory.h"
#include "undo/UndoRemoveBackupPath.h"

#include <QFileInfo>
#include <QMessageBox>

namespace {
// Gaps up to this many millimetres are closed by "Close Path".
constexpr float ClosePathTolerance = 0.5f;

enum DebugPart : int { DebugMaster, DebugBezierPoints, DebugBoundingBoxes, DebugClosingPrimitives };

bool isUnlocked(const Shape* shape)
{
    return !(shape->stateFlags & Shape::Locked);
}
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

void MainWindow::on_actionFrame_Selection_triggered()
{
    QList<Shape*> shapes = selection().list.shapes;
    if (shapes.isEmpty())
        if (ProjectDocument* document = currentDocument())
            for (MinNode* node = document->shapes.head; node; node = node->next)
                shapes.append(static_cast<Shape*>(node));
    Rect2 bounds;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        if (i == 0)
            bounds = shapes.at(i)->Bounds();
        else
            bounds.unite(shapes.at(i)->Bounds());
    }
    ui->ewEdit->zoomToRect(QPointF(bounds.x, bounds.y), QSizeF(bounds.w, bounds.h));
}

// --- Shape commands ---

void MainWindow::on_actionClose_Path_triggered()
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Close paths"));
    for (Shape* shape : selection().list.shapes) {
        if (shape->GetType() != ShapeKind::Path || !isUnlocked(shape))
            continue;
        pushClosePath(static_cast<PathShape*>(shape), ClosePathTolerance);
    }
    history.endGroup();
}

void MainWindow::on_actionRemove_Backup_Path_triggered()
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(tr("Convert to Text"));
    for (Shape* shape : selection().list.shapes)
        if (shape->GetType() == ShapeKind::Text && static_cast<TextShape*>(shape)->backupPath)
            history.push(new UndoRemoveBackupPath(static_cast<TextShape*>(shape)));
    history.endGroup();
}

void MainWindow::on_actionRefresh_Image_triggered()
{
    if (selection().list.shapes.isEmpty() || selection().list.shapes.first()->GetType() != ShapeKind::Bitmap)
        return;
    auto* bitmap = static_cast<BitmapShape*>(selection().list.shapes.first());
    // The path comes from the project file: only a regular file is opened, so
    // a FIFO or a device cannot block the window.
    if (!QFileInfo(bitmap->fileName).isFile())
        return;
    if (bitmap->LoadFile(bitmap->fileName))
        sendLaserEvent(LE_ShapesChanged);
}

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
