#include "shapedialogs/RadialArrayDialog.h"

#include "ui_RadialArrayDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "document/ProjectDocument.h"
#include "shapes/Shape.h"
#include "shapes/ShapeList.h"
#include "undo/UndoSelection.h"

RadialArrayDialog::RadialArrayDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), links(context.document()), ui(std::make_unique<Ui::RadialArrayDialog>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    array.document = &links;
    rebuild();
}

RadialArrayDialog::~RadialArrayDialog()
{
    removeCopies();
}

void RadialArrayDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!initialised)
        initialise();
    initialised = true;
}

void RadialArrayDialog::initialise()
{
    array.sources = context.selection().list.shapes;
    if (array.sources.isEmpty())
        return;
    const Rect2 bounds = shapeListBounds(array.sources);
    const DisplayUnits& units = context.project().designUnits();
    updating = true;
    if (const Preferences* prefs = context.preferences()) {
        ui->sbStart->setValue(prefs->RadialArral_Start);
        ui->sbCopies->setValue(prefs->RadialArray_NumCopies);
        ui->cbRotateObjects->setChecked(prefs->RadialArray_RotateCopies);
        ui->cbUseLastSelected->setChecked(prefs->RadialArray_UseLastAsCenter);
        ui->cbSelectResults->setChecked(prefs->RadialArray_SelectResults);
        ui->cbGroupResults->setChecked(prefs->RadialArray_GroupResults);
    }
    for (QDoubleSpinBox* box : {ui->sbCenterX, ui->sbCenterY})
        setupDistanceSpinBox(units, box, -5000.0, 15000.0, 1.0, 2);
    ui->sbCenterX->setValue((bounds.x + bounds.w / 2) * units.distanceFactor);
    ui->sbCenterY->setValue((bounds.y + bounds.h / 2) * units.distanceFactor);
    updating = false;
    // The end's own slot recomputes the step when the stored end changes it.
    if (const Preferences* prefs = context.preferences())
        ui->sbEnd->setValue(prefs->RadialArral_End);
    rebuild();
}

void RadialArrayDialog::rebuild()
{
    if (updating)
        return;
    removeCopies();
    if (array.sources.isEmpty())
        return;
    const float factor = context.project().designUnits().distanceFactor;
    array.count = ui->sbCopies->value();
    array.startAngle = float(ui->sbStart->value());
    array.endAngle = float(ui->sbEnd->value());
    array.rotateCopies = ui->cbRotateObjects->isChecked();
    array.centreOnLastSource = ui->cbUseLastSelected->isChecked();
    array.incrementSerials = ui->cbIncVariableText->isChecked();
    array.serialStep = ui->sbIncrementBy->value();
    array.centre = Point2(float(ui->sbCenterX->value()) / factor, float(ui->sbCenterY->value()) / factor);
    array.generate();
    if (ProjectDocument* document = context.document())
        for (Shape* copy : std::as_const(array.copies))
            document->AddShape(copy, true);
    if (EditWindow* view = context.canvas())
        view->update();
}

void RadialArrayDialog::removeCopies()
{
    if (ProjectDocument* document = context.document()) {
        for (Shape* copy : std::as_const(array.copies)) {
            document->UnlinkShapeTree(copy);
            if (document->ContainsShape(copy))
                document->RemoveShape(copy, true);
        }
    }
    array.clearCopies();
}

QList<Shape*> RadialArrayDialog::takeCopies()
{
    if (ProjectDocument* document = context.document())
        for (Shape* copy : std::as_const(array.copies))
            if (document->ContainsShape(copy))
                document->RemoveShape(copy, true);
    return std::exchange(array.copies, {});
}

void RadialArrayDialog::accept()
{
    if (Preferences* prefs = context.preferences()) {
        prefs->RadialArral_Start = float(ui->sbStart->value());
        prefs->RadialArral_End = float(ui->sbEnd->value());
        prefs->RadialArray_NumCopies = ui->sbCopies->value();
        prefs->RadialArray_RotateCopies = ui->cbRotateObjects->isChecked();
        prefs->RadialArray_UseLastAsCenter = ui->cbUseLastSelected->isChecked();
        prefs->RadialArray_SelectResults = ui->cbSelectResults->isChecked();
        prefs->RadialArray_GroupResults = ui->cbGroupResults->isChecked();
    }
    emit context.machine().deviceChanged();
    QDialog::accept();
}

// Escape and the close box come here without the button box's rejected
// signal: the copies go with every way of cancelling.
void RadialArrayDialog::reject()
{
    removeCopies();
    QDialog::reject();
}

void RadialArrayDialog::on_sbStart_valueChanged(double)
{
    rebuild();
}

void RadialArrayDialog::on_sbEnd_valueChanged(double value)
{
    if (updating)
        return;
    updating = true;
    ui->sbStep->setValue((value - ui->sbStart->value()) / ui->sbCopies->value());
    updating = false;
    rebuild();
}

void RadialArrayDialog::on_sbStep_valueChanged(double value)
{
    if (updating)
        return;
    updating = true;
    ui->sbEnd->setValue(ui->sbStart->value() + value * ui->sbCopies->value());
    updating = false;
    rebuild();
}

void RadialArrayDialog::on_sbCopies_valueChanged(int value)
{
    if (updating)
        return;
    updating = true;
    ui->sbStep->setValue((ui->sbEnd->value() - ui->sbStart->value()) / value);
    updating = false;
    rebuild();
}

void RadialArrayDialog::on_sbCenterX_valueChanged(double) { rebuild(); }
void RadialArrayDialog::on_sbCenterY_valueChanged(double) { rebuild(); }
void RadialArrayDialog::on_cbUseLastSelected_clicked() { rebuild(); }
void RadialArrayDialog::on_cbRotateObjects_clicked() { rebuild(); }
void RadialArrayDialog::on_cbIncVariableText_stateChanged(int) { rebuild(); }
void RadialArrayDialog::on_sbIncrementBy_valueChanged(int) { rebuild(); }
void RadialArrayDialog::on_buttonBox_rejected() { removeCopies(); }
