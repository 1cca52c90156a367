#include "shapedialogs/SlotResizerDialog.h"
#include "ui_SlotResizerDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/ProgressReporter.h"
#include "shapes/Shape.h"
#include "undo/ResizeSlotsCommand.h"

#include <QCoreApplication>

namespace {

// The last values of this run of the program, in millimetres: the next
// dialog starts from them. No file keeps them.
struct SlotResizerValues {
    double tolerance = 0.1;
    double newSize = 3.0;
    double oldSize = 2.0;
};

SlotResizerValues& lastValues()
{
    static SlotResizerValues values;
    return values;
}

// The finder's second tolerance, below which a side counts as absent.
constexpr float MinimumSlotTolerance = 0.01f;
constexpr int AnalyseSteps = 1000;

} // namespace

SlotResizerDialog::SlotResizerDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(new Ui::SlotResizerDialog), document(context.document()),
      unitFactor(context.project().designUnits().distanceFactor)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setUpBoxes();
    const SlotResizerValues& last = lastValues();
    ui->sbTolerance->setValue(last.tolerance * factor());
    ui->sbNewSize->setValue(last.newSize * factor());
    ui->sbOldSize->setValue(last.oldSize * factor());
    resizer.setTolerance(float(last.tolerance), MinimumSlotTolerance);
    resizer.newSize = float(last.newSize);
    resizer.oldSize = float(last.oldSize);
}

SlotResizerDialog::~SlotResizerDialog()
{
    SlotResizerValues& last = lastValues();
    last.tolerance = ui->sbTolerance->value() / factor();
    last.newSize = ui->sbNewSize->value() / factor();
    last.oldSize = ui->sbOldSize->value() / factor();
    delete ui;
}

float SlotResizerDialog::factor() const
{
    return unitFactor;
}

void SlotResizerDialog::setUpBoxes()
{
    const DisplayUnits& units = context.project().designUnits();
    for (QLabel* label : {ui->lblOldUnits, ui->lblNewUnits, ui->lblTolUnits})
        label->setText(units.unitAbbrev);
    if (units.isMetric()) {
        for (QDoubleSpinBox* box : {ui->sbOldSize, ui->sbNewSize})
            setSpinBoxRange(box, 0.1, 200.0, 0.5, 3);
        setSpinBoxRange(ui->sbTolerance, 0.0, 5.0, 0.05, 3);
        return;
    }
    for (QDoubleSpinBox* box : {ui->sbOldSize, ui->sbNewSize})
        setupDistanceSpinBox(units, box, 0.0, 200.0, 0.5, 3);
    setupDistanceSpinBox(units, ui->sbTolerance, 0.0, 5.0, 0.05, 3);
}

void SlotResizerDialog::setShapes(const QList<Shape*>& shapes)
{
    sources.clear();
    bool grouped = false;
    bool unsupported = false;
    bool open = false;
    for (Shape* shape : shapes) {
        const ShapeKind kind = shape->GetType();
        if ((kind != ShapeKind::Path && kind != ShapeKind::Rect) || (shape->stateFlags & Shape::Locked)) {
            (kind == ShapeKind::Group ? grouped : unsupported) = true;
            continue;
        }
        sources.append(shape);
        if (!shape->IsClosed())
            open = true;
    }
    if (grouped || unsupported || open) {
        QString text = tr("Your selection contains the following unsupported items:\n");
        if (grouped)
            text += tr("- Grouped shapes") + QLatin1Char('\n');
        if (unsupported)
            text += tr("- Shapes that are not paths or rectangles") + QLatin1Char('\n');
        if (open)
            text += tr("- Shapes that are not closed") + QLatin1Char('\n');
        ui->lblStatus->setText(text);
    }
    const std::unique_ptr<ProgressReporter> progress =
        createProgress({QCoreApplication::translate("CutBuilder", "Computing Inner/Outer shapes..."), false});
    resizer.setShapes(sources, progress.get(), 0, AnalyseSteps);
}

QList<Shape*> SlotResizerDialog::apply()
{
    if (!applySlotResize(resizer, document))
        return {};
    // The resizer works on the output now, which the step selected.
    return resizer.shapes;
}

void SlotResizerDialog::on_pbApply_clicked()
{
    const QList<Shape*> selection = apply();
    if (!selection.isEmpty())
        setShapes(selection);
    findAgain();
}

void SlotResizerDialog::findAgain()
{
    resizer.findSlots();
    // the canvas's slot tool draws the new matches
    if (EditWindow* view = context.canvas())
        view->update();
}

void SlotResizerDialog::on_sbOldSize_valueChanged(double value)
{
    resizer.oldSize = float(value / factor());
    findAgain();
}

void SlotResizerDialog::on_sbNewSize_valueChanged(double value)
{
    resizer.newSize = float(value / factor());
    findAgain();
}

void SlotResizerDialog::on_sbTolerance_valueChanged(double value)
{
    resizer.setTolerance(float(value / factor()), MinimumSlotTolerance);
    findAgain();
}

void SlotResizerDialog::on_rbSlotDepth_clicked(bool checked)
{
    if (checked)
        resizer.setMode(SlotMode::SlotDepth);
}

void SlotResizerDialog::on_rbSlotWidth_clicked(bool checked)
{
    if (checked)
        resizer.setMode(SlotMode::SlotWidth);
}

void SlotResizerDialog::on_rbTabHeight_clicked(bool checked)
{
    if (checked)
        resizer.setMode(SlotMode::TabHeight);
}

void SlotResizerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    firstShow = false;
    resizer.findSlots();
}
