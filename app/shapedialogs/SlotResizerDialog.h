#pragma once

#include "shapeops/SlotResizer.h"

#include <QDialog>

namespace Ui {
class SlotResizerDialog;
}
class AppContext;
class ProjectDocument;

// "Resize Slots": finds the slots (or tabs) of the old material thickness in
// the selected paths and rectangles and resizes them to the new one. The
// canvas's slot tool draws the current matches from `slotResizer()`. Apply
// commits one "Resize Slots" step and works on the result; the window
// applies once more when OK closes it. Modeless.
class SlotResizerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SlotResizerDialog(AppContext& context, QWidget* parent = nullptr);
    ~SlotResizerDialog() override;

    // Takes the paths and rectangles that are not locked, reports the rest
    // and analyses them.
    void setShapes(const QList<Shape*>& shapes);
    // Resizes the matches as one undo step; the new selection, empty when
    // nothing matched.
    QList<Shape*> apply();
    SlotResizer& slotResizer() { return resizer; }
    const QList<Shape*>& shapes() const { return sources; }

private slots:
    void on_pbApply_clicked();
    void on_sbOldSize_valueChanged(double value);
    void on_sbNewSize_valueChanged(double value);
    void on_sbTolerance_valueChanged(double value);
    void on_rbSlotDepth_clicked(bool checked);
    void on_rbSlotWidth_clicked(bool checked);
    void on_rbTabHeight_clicked(bool checked);

protected:
    void showEvent(QShowEvent* event) override;

private:
    float factor() const;
    void setUpBoxes();
    void findAgain();

    SlotResizer resizer;
    AppContext& context;
    Ui::SlotResizerDialog* ui;
    ProjectDocument* document;
    // The design units' factor the boxes were set up in; the dialog may be
    // deleted after the window that lent the context.
    const float unitFactor;
    QList<Shape*> sources;
    bool firstShow = true;
};
