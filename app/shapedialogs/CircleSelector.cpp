#include "shapedialogs/CircleSelector.h"

#include "ui_CircleSelector.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "base/JsonValueHelpers.h"
#include "device/UserDevice.h"
#include "document/ProjectDocument.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/ShapeListIterator.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoSelection.h"

#include <cmath>

namespace {

const QLatin1StringView minKey("CircleSelect_Min");
const QLatin1StringView maxKey("CircleSelect_Max");
const QLatin1StringView exactKey("CircleSelect_Exact");

bool isCircle(Shape* shape)
{
    switch (shape->GetType()) {
    case ShapeKind::Ellipse:
        return static_cast<EllipseShape*>(shape)->IsCircle();
    case ShapeKind::Path:
        return static_cast<PathShape*>(shape)->IsCircle();
    case ShapeKind::Polygon:
        if (PathShape* outline = shape->GetPath())
            return outline->IsCircle();
        return false;
    default:
        return false;
    }
}

} // namespace

CircleSelector::CircleSelector(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(std::make_unique<Ui::CircleSelector>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    for (QNumEntry* box : {ui->numMin, ui->numMax}) {
        box->setUnits(QNumEntry::Millimetres);
        box->setRange(0.05f, 2000.0f, 1.0f, 4, QNumEntry::Millimetres);
        box->setRange(0.0025f, 400.0f, 0.125f, 4, QNumEntry::Inches);
    }
    if (const UserDevice* device = context.currentDevice()) {
        readJsonFloat(device->Settings, minKey, minDiameter);
        readJsonFloat(device->Settings, maxKey, maxDiameter);
        readJsonBool(device->Settings, exactKey, exact);
    }
    ui->numMin->setValueInUnits(minDiameter, QNumEntry::Millimetres);
    ui->numMax->setValueInUnits(maxDiameter, QNumEntry::Millimetres);
    (exact ? ui->rbExact : ui->rbRange)->setChecked(true);
    const int shown = context.project().designUnits().isMetric() ? QNumEntry::Millimetres : QNumEntry::Inches;
    for (QNumEntry* box : {ui->numMin, ui->numMax})
        box->setUnits(shown);
    updateLabels();
}

CircleSelector::~CircleSelector() = default;

void CircleSelector::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    selectCircles();
}

void CircleSelector::on_CircleSelector_accepted()
{
    readControls();
    if (UserDevice* device = context.currentDevice()) {
        writeJsonFloat(device->Settings, minKey, minDiameter);
        writeJsonFloat(device->Settings, maxKey, maxDiameter);
        writeJsonBool(device->Settings, exactKey, exact);
    }
}

void CircleSelector::readControls()
{
    minDiameter = ui->numMin->valueInUnits(QNumEntry::Millimetres, false);
    maxDiameter = ui->numMax->valueInUnits(QNumEntry::Millimetres, false);
    exact = ui->rbExact->isChecked();
}

void CircleSelector::updateLabels()
{
    ui->lblMin->setText(exact ? tr("Diameter") : tr("Min Diameter"));
    ui->lblMax->setEnabled(!exact);
    ui->numMax->setEnabled(!exact);
}

void CircleSelector::searchAgain()
{
    readControls();
    updateLabels();
    selectCircles();
}

void CircleSelector::on_numMin_editingFinished() { searchAgain(); }
void CircleSelector::on_numMax_editingFinished() { searchAgain(); }
void CircleSelector::on_rbExact_clicked() { searchAgain(); }
void CircleSelector::on_rbRange_clicked() { searchAgain(); }

QList<Shape*> CircleSelector::findCircles(ProjectDocument& document, float minDiameter, float maxDiameter,
                                          bool exact, float tolerance)
{
    QList<Shape*> out;
    for (ShapeListIterator it(static_cast<Shape*>(document.shapes.head)); it.current; it.next(true)) {
        Shape* shape = it.current;
        const ShapeKind kind = shape->GetType();
        if (kind == ShapeKind::Group || kind == ShapeKind::VirtualArray || shape->IsLayerHidden()
            || (shape->stateFlags & Shape::Locked) || !isCircle(shape))
            continue;
        const float d = shape->Bounds().w;
        const bool match = exact ? std::fabs(minDiameter - d) < tolerance
                                 : minDiameter - tolerance <= d && d <= maxDiameter + tolerance;
        if (match)
            out.append(shape);
    }
    return out;
}

void CircleSelector::selectCircles()
{
    ProjectDocument* document = context.document();
    if (!document || !document->shapes.head)
        return;
    matches = findCircles(*document, minDiameter, maxDiameter, exact, tolerance);
    matchesInGroups.clear();
    for (Shape* s : std::as_const(matches))
        if (s->parent)
            matchesInGroups.append(s);
    context.selection().setSelection(matches);
    if (EditWindow* view = context.canvas())
        view->update();
}
