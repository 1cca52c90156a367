#include "devicesettings/ProjectionSetupDialog.h"
#include "ui_ProjectionSetupDialog.h"

#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

#include <QIcon>
#include <QSignalBlocker>

#include <utility>

namespace {

constexpr double minCylinderLength = 1.0;    // mm
constexpr double maxCylinderLength = 1000.0; // mm
constexpr int cylinderLengthPrecision = 1;

} // namespace

ProjectionSetupDialog::ProjectionSetupDialog(Protocol* driver, const DisplayUnits& control, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::ProjectionSetupDialog>()), driver(driver), units(control)
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ProjectionSetupDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &ProjectionSetupDialog::reject);
    ui->lblFocus->setText(tr("Mirror Distance (%1)").arg(units.unitAbbrev));
    ui->lblDiameter->setText(tr("Object Diameter (%1)").arg(units.unitAbbrev));
}

ProjectionSetupDialog::~ProjectionSetupDialog() = default;

void ProjectionSetupDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    remembered = {diameter, mirrorDistance, axis, enabled, convex};
    ui->pbUseX->setIcon(QIcon(QStringLiteral(":/res/graphics/project_on_x.png")));
    ui->pbUseY->setIcon(QIcon(QStringLiteral(":/res/graphics/project_on_y.png")));
    ui->pbConvex->setIcon(QIcon(QStringLiteral(":/res/icons/convex.png")));
    ui->pbConcave->setIcon(QIcon(QStringLiteral(":/res/icons/concave.png")));
    const std::pair<QDoubleSpinBox*, float> lengths[] = {{ui->sbDiameter, diameter}, {ui->sbFocus, mirrorDistance}};
    const double f = units.distanceFactor;
    for (const auto& [box, mm] : lengths)
        setupSpinBox(box, double(mm) * f, minCylinderLength * f, maxCylinderLength * f, f,
                     DisplayUnits::decimalsFor(cylinderLengthPrecision, units.distanceFactor));
    {
        const QSignalBlocker quiet(ui->cbEnable);
        ui->cbEnable->setChecked(enabled);
    }
    setAxis(axis);
    setConvex(convex);
    updateEnabled();
}

void ProjectionSetupDialog::setAxis(int value)
{
    axis = value;
    const QSignalBlocker quietX(ui->rbUseX), quietY(ui->rbUseY);
    (value != 0 ? ui->rbUseY : ui->rbUseX)->setChecked(true);
}

void ProjectionSetupDialog::setConvex(bool value)
{
    convex = value;
    const QSignalBlocker quietConvex(ui->rbConvex), quietConcave(ui->rbConcave);
    (value ? ui->rbConvex : ui->rbConcave)->setChecked(true);
}

void ProjectionSetupDialog::updateEnabled()
{
    const bool on = ui->cbEnable->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->pbUseX, ui->pbUseY, ui->rbUseX, ui->rbUseY, ui->pbConvex, ui->pbConcave, ui->rbConvex,
             ui->rbConcave, ui->sbFocus, ui->lblFocus, ui->sbDiameter, ui->lblDiameter, ui->pbShowValid})
        control->setEnabled(on);
}

void ProjectionSetupDialog::collect_values()
{
    diameter = float(ui->sbDiameter->value()) / units.distanceFactor;
    mirrorDistance = float(ui->sbFocus->value()) / units.distanceFactor;
    axis = ui->rbUseX->isChecked() ? 0 : 1;
    enabled = ui->cbEnable->isChecked();
    convex = ui->rbConvex->isChecked();
}

void ProjectionSetupDialog::push_values()
{
    if (driver)
        driver->SaveCylinderCorrection(enabled, axis, diameter, mirrorDistance, convex);
}

void ProjectionSetupDialog::accept()
{
    collect_values();
    QDialog::accept();
}

// Show Valid Boundary may have stored other values: those of the last show
// go back. Escape and closing come here too.
void ProjectionSetupDialog::reject()
{
    diameter = remembered.diameter;
    mirrorDistance = remembered.mirrorDistance;
    axis = remembered.axis;
    enabled = remembered.enabled;
    convex = remembered.convex;
    push_values();
    QDialog::reject();
}

void ProjectionSetupDialog::on_pbShowValid_clicked()
{
    QList<Shape*> shapes;
    if (!boundary.collectShapes || !boundary.collectShapes(shapes))
        return;
    collect_values();
    push_values();
    Rect2 area;
    if (!boundary.findValidArea || !boundary.findValidArea(shapes, area) || !boundary.drawArea)
        return;
    takeBackBoundary();
    boundaryStep = boundary.drawArea(area);
}

// The dialog is modal, so its last boundary is the newest step: undone once,
// it goes from the history with the next push (the redo list is cleared).
void ProjectionSetupDialog::takeBackBoundary()
{
    if (boundaryStep && history && history->newestUndo() == boundaryStep)
        history->undo();
    boundaryStep = nullptr;
}
