#include "shapedialogs/CloseShapesWidget.h"
#include "ui_CloseShapesWidget.h"

#include "base/DisplayUnits.h"
#include "shapes/Shape.h"

#include <QLocale>

namespace {

constexpr float MmPerSliderStep = 0.05f;

} // namespace

CloseShapesWidget::CloseShapesWidget(const QList<Shape*>& selection, ProjectDocument* document, UndoHistory& history,
                                     const DisplayUnits& units, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::CloseShapesWidget>()), document(document), units(units),
      preview(history)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Only top-level open paths: groups are not searched.
    for (Shape* shape : selection) {
        if (shape->GetType() == ShapeKind::Path && !shape->IsClosed())
            job.inputs.append(shape);
    }
    update();
}

// The history keeps the last step on OK; reject() has taken it back otherwise.
CloseShapesWidget::~CloseShapesWidget() = default;

float CloseShapesWidget::threshold(int sliderValue)
{
    const float root = MmPerSliderStep * float(sliderValue);
    return root * root;
}

void CloseShapesWidget::reject()
{
    preview.takeBack();
    QDialog::reject();
}

void CloseShapesWidget::on_hsTolerance_valueChanged(int) { update(); }
void CloseShapesWidget::on_rbMoveEndsTogether_clicked() { update(); }
void CloseShapesWidget::on_rbJoinWithLine_clicked() { update(); }

// Each run starts from the paths as they were when the dialog opened.
void CloseShapesWidget::update()
{
    preview.takeBack();
    const float distance = threshold(ui->hsTolerance->value());
    ui->lblTolerance->setText(distanceText(distance));
    preview.record([&] { return closeShapes(job, distance, ui->rbMoveEndsTogether->isChecked(), document); });
    ui->lblResults->setText(closeShapesReport(job));
}

QString CloseShapesWidget::distanceText(float mm) const
{
    if (units.isMetric())
        return tr("%1 mm").arg(QLocale().toString(double(mm), 'f', 3));
    return tr("%1 in").arg(QLocale().toString(double(mm) * double(units.distanceFactor), 'f', 5));
}
