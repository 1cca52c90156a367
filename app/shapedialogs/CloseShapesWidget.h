#pragma once

#include "shapedialogs/PreviewStep.h"

#include "undo/CloseShapesCommand.h"

#include <QDialog>

#include <memory>

class ProjectDocument;
struct DisplayUnits;

namespace Ui {
class CloseShapesWidget;
}

// "Close Paths": closes the selected open paths whose ends lie within a
// distance chosen on a slider, by moving the ends together or joining them
// with a line. Every change applies at once as the one "Close Shapes" step,
// taking back the one before, so the canvas shows the result; OK keeps it,
// every other way out (Cancel, Escape, the close box) takes it back. Modal.
class CloseShapesWidget : public QDialog
{
    Q_OBJECT
public:
    // Lengths are shown in the design units.
    CloseShapesWidget(const QList<Shape*>& selection, ProjectDocument* document, UndoHistory& history,
                      const DisplayUnits& units, QWidget* parent = nullptr);
    ~CloseShapesWidget() override;

    // Millimetres for a slider value: squared, so the low end is fine-grained
    // (0 to 100 mm over 0..200; 20 gives 1 mm).
    static float threshold(int sliderValue);

public slots:
    void reject() override;

private slots:
    void on_hsTolerance_valueChanged(int);
    void on_rbMoveEndsTogether_clicked();
    void on_rbJoinWithLine_clicked();

private:
    void update();
    QString distanceText(float mm) const;

    std::unique_ptr<Ui::CloseShapesWidget> ui;
    ProjectDocument* document;
    const DisplayUnits& units;
    ShapeCloser job;
    PreviewStep preview;
};
