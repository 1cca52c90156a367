#include "move/CenterFinderDialog.h"

#include "move/Core_MachineControl.h"
#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "messages/MessageBoxes.h"
#include "ui_CenterFinderDialog.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoHistory.h"

#include <QDebug>

namespace {

// The tool layer "T1" of the palette.
constexpr unsigned guideLayerIndex = 30;

float distance(const Point2& a, const Point2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

CenterFinderDialog::CenterFinderDialog(AppContext& context, Core_MachineControl& control, QWidget* parent)
    : QDialog(parent), context(context), control(control), ui(std::make_unique<Ui::CenterFinderDialog>())
{
    ui->setupUi(this);
    const QString head = tr("laser head");
    ui->lblFirst->setText(tr("Move %1 to a point on the outside of the circle.").arg(head));
    ui->lblSecond->setText(tr("Move %1 to a new point on the outside of the circle.  Separation helps accuracy.").arg(head));
    ui->lblThird->setText(
        tr("Move %1 to a third point on the outside of the circle.  Separation helps accuracy.").arg(head));
    Reset();
    ui->stackedWidget->setCurrentIndex(0);
}

CenterFinderDialog::~CenterFinderDialog() = default;

int CenterFinderDialog::page() const
{
    return ui->stackedWidget->currentIndex();
}

void CenterFinderDialog::Reset()
{
    validA = validB = validC = false;
    separationOkAB = separationOkBC = true;
    centerValid = false;
    showResult();
}

bool CenterFinderDialog::takePoint(Protocol* driver, Point2& point, const char* ordinal)
{
    float x = point.x;
    float y = point.y;
    const bool read = driver && driver->GetPositionXY(&x, &y);
    point = Point2(x, y);
    const UserDevice* device = context.currentDevice();
    if (read && device && device->EnableProcessOffset)
        point = Point2(point.x - device->ProcessOffsetX, point.y - device->ProcessOffsetY);
    if (debugLogFlag())
        qDebug().noquote() << ordinal << "Actual:" << point.x << point.y << ordinal << "Valid:" << read;
    return read;
}

bool CenterFinderDialog::takeSeparated(Protocol* driver, Point2& point, const Point2& previous, bool& valid,
                                       bool& separated, const char* ordinal)
{
    valid = takePoint(driver, point, ordinal);
    if (valid) {
        separated = distance(previous, point) >= minSeparation;
        if (!separated && debugLogFlag())
            qDebug() << "-- Not enough separation - aborted";
    }
    return valid;
}

void CenterFinderDialog::SetTargetA(Protocol* driver)
{
    validA = takePoint(driver, pointA, "1st");
}

void CenterFinderDialog::SetTargetB(Protocol* driver)
{
    takeSeparated(driver, pointB, pointA, validB, separationOkAB, "2nd");
}

void CenterFinderDialog::SetTargetC(Protocol* driver)
{
    takeSeparated(driver, pointC, pointB, validC, separationOkBC, "3rd");
}

void CenterFinderDialog::followValidPoints()
{
    if (!validA && !validB && !validC)
        ui->stackedWidget->setCurrentIndex(0);
    else if (validA && !validB && !validC)
        ui->stackedWidget->setCurrentIndex(1);
    else if (validA && validB && !validC)
        ui->stackedWidget->setCurrentIndex(2);
    else if (validA && validB && validC)
        ui->stackedWidget->setCurrentIndex(3);
}

void CenterFinderDialog::communicationFailed()
{
    showCriticalMessage(tr("Communication failed"), tr("Unable to query the current position of the machine"), false,
                        false, this);
}

void CenterFinderDialog::tooClose()
{
    showCriticalMessage(tr("Unable to Calculate"), tr("Not enough separation between points"), false, false, this);
}

void CenterFinderDialog::on_pbSetFirst_clicked()
{
    SetTargetA(laserComm);
    if (!validA)
        communicationFailed();
    followValidPoints();
}

void CenterFinderDialog::on_pbSetSecond_clicked()
{
    SetTargetB(laserComm);
    if (!separationOkAB) {
        tooClose();
        return;
    }
    if (!validB)
        communicationFailed();
    followValidPoints();
}

void CenterFinderDialog::on_pbSetThird_clicked()
{
    SetTargetC(laserComm);
    if (!separationOkBC) {
        tooClose();
        return;
    }
    if (!validC)
        communicationFailed();
    followValidPoints();
    ComputeCenter();
}

bool CenterFinderDialog::ComputeCenter()
{
    // The chords A-B and C-B turned by a right angle, through their midpoints.
    const Point2 d1(pointB.y - pointA.y, pointA.x - pointB.x);
    const Point2 d2(pointB.y - pointC.y, pointC.x - pointB.x);
    const Point2 p1((pointA.x + pointB.x) / 2, (pointA.y + pointB.y) / 2);
    const Point2 p3((pointB.x + pointC.x) / 2, (pointB.y + pointC.y) / 2);
    const Point2 p2(p1.x + d1.x, p1.y + d1.y);
    const Point2 p4(p3.x + d2.x, p3.y + d2.y);
    const float den = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    const bool found = den != 0.0f;
    if (found) {
        const float m = p1.x * p2.y - p1.y * p2.x;
        const float o = p3.x * p4.y - p3.y * p4.x;
        center = Point2((m * (p3.x - p4.x) - o * (p1.x - p2.x)) / den, (m * (p3.y - p4.y) - o * (p1.y - p2.y)) / den);
    } else {
        showCriticalMessage(tr("Center Finder Failed"), tr("Unable to calculate center"), false, false, this);
        Reset();
    }
    centerValid = found;
    if (debugLogFlag())
        qDebug() << "center:" << center.x << center.y << "found:" << found;
    showResult();
    return found;
}

// The text keeps the last centre; the jog and the circle need one of the points now taken.
void CenterFinderDialog::showResult()
{
    ui->lblResult->setText(QString::asprintf("X: %0.1f, Y: %0.1f", double(center.x), double(center.y)));
    ui->pbJogToCenter->setEnabled(centerValid);
    ui->checkBox->setEnabled(centerValid);
}

void CenterFinderDialog::on_pbReset_clicked()
{
    Reset();
    if (EditWindow* view = context.canvas())
        view->update();
    followValidPoints();
}

void CenterFinderDialog::on_pbJogToCenter_clicked()
{
    if (!centerValid)
        return;
    const WorkspaceExtents& workspace = context.project().workspace();
    const bool inside = center.x > 0 && center.x < workspace.activeSize.x && center.y > 0 &&
                        center.y < workspace.activeSize.y;
    if (!inside) {
        on_pbReset_clicked();
        showCriticalMessage(tr("Definition Error"), tr("Cannot move to calculated center"), false, false, this);
        return;
    }
    Point2 target = center;
    control.SetLaserPosition(target);
}

void CenterFinderDialog::on_buttonBox_accepted()
{
    ProjectDocument* document = context.document();
    const LayerRecord* layer = layerColorAt(guideLayerIndex);
    if (!ui->checkBox->isChecked() || !centerValid || !document || !layer)
        return;
    const float radius = (distance(center, pointA) + distance(center, pointB) + distance(center, pointC)) / 3;
    context.undo().push(new UndoCreateEllipse(document, center, Point2(2 * radius, 2 * radius), *layer));
}
