#pragma once

#include "undo/ShapeOptimizer.h"

#include <QDialog>

namespace Ui {
class OptimizeShapesDialog;
}
class AppContext;
class ProjectDocument;

// "Optimize Shapes": smooths the selected path shapes and fits them to lines
// and arcs, each within a tolerance set on a slider. Every change applies
// at once as the one "Smooth / Optimize shapes" step, taking back the one
// before; OK keeps the last step, Cancel takes it back. Modal.
class OptimizeShapesDialog : public QDialog
{
    Q_OBJECT
public:
    OptimizeShapesDialog(AppContext& context, const QList<Shape*>& selection, QWidget* parent = nullptr);
    ~OptimizeShapesDialog() override;

    void update();

private slots:
    void on_cbSmoothShapes_clicked();
    void on_hsSmoothDist_valueChanged(int);
    void on_cbLineFit_clicked();
    void on_hsLineFit_valueChanged(int);
    void on_cbArcFit_clicked();
    void on_hsArcFit_valueChanged(int);

private:
    struct Counts {
        int points = 0;
        int lines = 0;
        int curves = 0;
        void add(const PathShape& path);
    };

    QString distanceText(float mm) const;
    void showCounts();

    Ui::OptimizeShapesDialog* ui;
    AppContext& context;
    ProjectDocument* document;
    ShapeOptimizer work;
    bool stepPushed = false;
    Counts original;
    Counts optimised;
};
