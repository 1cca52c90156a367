// Moving the selection to a corner, side or the middle of the work area or
// to the laser, and sending the laser to a corner, side or the middle of the
// selection. Sides are the user's: on a mirrored machine left and right
// (top and bottom) are the other ends of the document's axis.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "move/Core_MachineControl.h"
#include "selection/ArrangeSelection.h"

#include "device/WorkspaceExtents.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolPosition.h"
#include "shapes/ShapeList.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"

#include <QGuiApplication>

namespace {

Point2 centreOf(const Rect2& r)
{
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

Point2 mirrored(const Point2& p)
{
    const Preferences* prefs = globalPreferences();
    return prefs ? prefs->mirrorPoint(p) : p;
}

// The point of the rectangle that the factors name (-1 low side, 0 middle, 1 high side).
Point2 sidePoint(const Rect2& r, int hx, int vy)
{
    const Point2 offset = mirrored({r.w / 2.0f * float(hx), r.h / 2.0f * float(vy)});
    const Point2 centre = centreOf(r);
    return {centre.x + offset.x, centre.y + offset.y};
}

bool ctrlHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

} // namespace

bool MainWindow::readLaserPosition(Point2& position) const
{
    if (!currentProtocol() || !machineControl)
        return false;
    ToolPosition head;
    if (!machineControl->queryPositionInto(head, machineControl->positionCoordinateMode()) ||
        !head.has(ToolPosition::X) || !head.has(ToolPosition::Y))
        return false;
    position = {head.value(ToolPosition::X), head.value(ToolPosition::Y)};
    return true;
}

void MainWindow::sendLaserTo(Point2 point)
{
    if (machineControl)
        machineControl->SetLaserPosition(point);
}

void MainWindow::moveUnlockedSelectionBy(const Point2& delta)
{
    const QList<Shape*> shapes = collectUnlockedShapes(selectedShapes());
    if (!shapes.isEmpty())
        undoHistory().push(new UndoMoveShapes(shapes, delta));
}

void MainWindow::moveToCornerOrCentre(int hx, int vy, bool laser)
{
    if (selectedShapes().isEmpty())
        return;
    const Point2 area = workspaceExtents().activeSize;
    const Point2 anchor = sidePoint(shapeListBounds(selectedShapes()), hx, vy);
    if (laser || ctrlHeld()) {
        sendLaserTo(anchor);
        return;
    }
    const Point2 target = sidePoint(Rect2(0.0f, 0.0f, area.x, area.y), hx, vy);
    moveUnlockedSelectionBy({target.x - anchor.x, target.y - anchor.y});
}

void MainWindow::moveToSide(int hx, int vy, bool laser)
{
    if (selectedShapes().isEmpty())
        return;
    const Point2 area = workspaceExtents().activeSize;
    Point2 anchor = sidePoint(shapeListBounds(selectedShapes()), hx, vy);
    if (laser || ctrlHeld()) {
        // Along the side the laser keeps where it is.
        Point2 head;
        if (readLaserPosition(head)) {
            if (hx == 0)
                anchor.x = head.x;
            if (vy == 0)
                anchor.y = head.y;
        }
        sendLaserTo(anchor);
        return;
    }
    const Point2 target = sidePoint(Rect2(0.0f, 0.0f, area.x, area.y), hx, vy);
    moveUnlockedSelectionBy({hx == 0 ? 0.0f : target.x - anchor.x, vy == 0 ? 0.0f : target.y - anchor.y});
}

void MainWindow::on_actionMove_to_Page_Center_triggered() { moveToCornerOrCentre(0, 0, false); }
void MainWindow::on_actionMove_to_Upper_Left_triggered() { moveToCornerOrCentre(-1, 1, false); }
void MainWindow::on_actionMove_to_Upper_Right_triggered() { moveToCornerOrCentre(1, 1, false); }
void MainWindow::on_actionMove_to_Lower_Left_triggered() { moveToCornerOrCentre(-1, -1, false); }
void MainWindow::on_actionMove_to_Lower_Right_triggered() { moveToCornerOrCentre(1, -1, false); }
void MainWindow::on_actionMove_to_Left_triggered() { moveToSide(-1, 0, false); }
void MainWindow::on_actionMove_to_Right_triggered() { moveToSide(1, 0, false); }
void MainWindow::on_actionMove_to_Top_triggered() { moveToSide(0, 1, false); }
void MainWindow::on_actionMove_to_Bottom_triggered() { moveToSide(0, -1, false); }
void MainWindow::on_actionMove_Laser_to_Selection_Center_triggered() { moveToCornerOrCentre(0, 0, true); }
void MainWindow::on_actionMove_Laser_to_Upper_Left_of_Selection_triggered() { moveToCornerOrCentre(-1, 1, true); }
void MainWindow::on_actionMove_Laser_to_Upper_Right_of_Selection_triggered() { moveToCornerOrCentre(1, 1, true); }
void MainWindow::on_actionMove_Laser_to_Lower_Left_of_Selection_triggered() { moveToCornerOrCentre(-1, -1, true); }
void MainWindow::on_actionMove_Laser_to_Lower_Right_of_Selection_triggered() { moveToCornerOrCentre(1, -1, true); }
void MainWindow::on_actionMove_Laser_to_Left_of_Selection_triggered() { moveToSide(-1, 0, true); }
void MainWindow::on_actionMove_Laser_to_Right_of_Selection_triggered() { moveToSide(1, 0, true); }
void MainWindow::on_actionMove_Laser_to_Top_of_Selection_triggered() { moveToSide(0, 1, true); }
void MainWindow::on_actionMove_Laser_to_Bottom_of_Selection_triggered() { moveToSide(0, -1, true); }

void MainWindow::on_actionMove_to_Laser_Position_triggered()
{
    if (selectedShapes().isEmpty())
        return;
    int h = ALIGN_CENTER;
    int v = ALIGN_MIDDLE;
    editOriginWidget->getOrigin(h, v);
    if (const Preferences* prefs = globalPreferences())
        prefs->mirrorAlignment(h, v);
    const Point2 anchor = shapeListBounds(selectedShapes()).anchorPoint(h, v);
    const Point2 page = workspaceExtents().workAreaSize;
    Point2 target(page.x / 2.0f, page.y / 2.0f);
    readLaserPosition(target);
    moveUnlockedSelectionBy({target.x - anchor.x, target.y - anchor.y});
}

void MainWindow::on_actionMove_Selection_triggered()
{
    Ui::MainWindow& f = *ui;
    popUpActions({f.actionMove_to_Page_Center, f.actionMove_to_Upper_Left, f.actionMove_to_Upper_Right,
                  f.actionMove_to_Lower_Left, f.actionMove_to_Lower_Right, f.actionMove_to_Laser_Position,
                  f.actionMove_to_Left, f.actionMove_to_Right, f.actionMove_to_Top, f.actionMove_to_Bottom, nullptr,
                  f.actionMove_Laser_to_Selection_Center, f.actionMove_Laser_to_Upper_Left_of_Selection,
                  f.actionMove_Laser_to_Upper_Right_of_Selection, f.actionMove_Laser_to_Lower_Left_of_Selection,
                  f.actionMove_Laser_to_Lower_Right_of_Selection, f.actionMove_Laser_to_Top_of_Selection,
                  f.actionMove_Laser_to_Bottom_of_Selection, f.actionMove_Laser_to_Left_of_Selection,
                  f.actionMove_Laser_to_Right_of_Selection});
}
