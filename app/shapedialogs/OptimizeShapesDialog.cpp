#include "shapedialogs/OptimizeShapesDialog.h"
#include "ui_OptimizeShapesDialog.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"

#include "base/DisplayUnits.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoHistory.h"

#include <QLocale>

namespace {

constexpr float SmoothingPerStep = 0.025f;  // mm: 0 to 5 mm over the slider
constexpr float TolerancePerStep = 0.002f;  // mm: 0 to 0.4 mm over the slider
constexpr double OptimizeMmPerInch = 25.4;

float sliderValue(const QAbstractButton* enabled, const QSlider* slider, float perStep)
{
    return enabled->isChecked() ? float(slider->value()) * perStep : 0.0f;
}

} // namespace

void OptimizeShapesDialog::Counts::add(const PathShape& path)
{
    points += int(path.verts.size());
    for (const PathPrim& prim : path.prims)
        ++(prim.isBezier() ? curves : lines);
}

OptimizeShapesDialog::OptimizeShapesDialog(AppContext& context, const QList<Shape*>& selection, QWidget* parent)
    : QDialog(parent), ui(new Ui::OptimizeShapesDialog), context(context), document(context.document())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    for (Shape* shape : selection) {
        if (shape->GetType() != ShapeKind::Path)
            continue;
        work.inputs.append(shape);
        original.add(*shape->GetPath());
    }
    update();
}

OptimizeShapesDialog::~OptimizeShapesDialog()
{
    // Cancel, Escape and the close box give back the drawing as it was.
    if (result() != QDialog::Accepted && stepPushed)
        context.undo().undo();
    delete ui;
}

void OptimizeShapesDialog::update()
{
    if (stepPushed) {
        context.undo().undo();
        stepPushed = false;
    }
    const float smoothing = sliderValue(ui->cbSmoothShapes, ui->hsSmoothDist, SmoothingPerStep);
    const float lineTolerance = sliderValue(ui->cbLineFit, ui->hsLineFit, TolerancePerStep);
    const float arcTolerance = sliderValue(ui->cbArcFit, ui->hsArcFit, TolerancePerStep);
    ui->lblSmoothDistance->setText(distanceText(smoothing));
    ui->lblLineTolerance->setText(distanceText(lineTolerance));
    ui->lblArcTolerance->setText(distanceText(arcTolerance));
    // The optimiser's merging stage takes the arc tolerance, its refit the line tolerance.
    stepPushed = optimizeShapes(work, smoothing, arcTolerance, lineTolerance, document);
    showCounts();
}

QString OptimizeShapesDialog::distanceText(float mm) const
{
    if (!context.project().designUnits().isMetric())
        return tr("%1 in").arg(QLocale().toString(double(mm) / OptimizeMmPerInch, 'f', 5));
    return tr("%1 mm").arg(QLocale().toString(double(mm), 'f', 3));
}

void OptimizeShapesDialog::showCounts()
{
    optimised = {};
    for (int i = 0; i < work.inputs.size(); ++i) {
        const PathShape* path = i < work.results.size() ? work.results.at(i) : work.inputs.at(i)->GetPath();
        optimised.add(*path);
    }
    ui->lblResults->setText(tr("%1 points  -=>  %2 points").arg(original.points).arg(optimised.points));
    ui->lblResults_stats->setText(tr("%1 lines / %2 curves -=>  %3 lines / %4 curves")
                                      .arg(original.lines)
                                      .arg(original.curves)
                                      .arg(optimised.lines)
                                      .arg(optimised.curves));
}

void OptimizeShapesDialog::on_cbSmoothShapes_clicked() { update(); }
void OptimizeShapesDialog::on_hsSmoothDist_valueChanged(int) { update(); }
void OptimizeShapesDialog::on_cbLineFit_clicked() { update(); }
void OptimizeShapesDialog::on_hsLineFit_valueChanged(int) { update(); }
void OptimizeShapesDialog::on_cbArcFit_clicked() { update(); }
void OptimizeShapesDialog::on_hsArcFit_valueChanged(int) { update(); }
