#pragma once

#include "shapedialogs/PreviewStep.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class AppContext;
class QPushButton;
class Shape;

namespace Ui {
class BooleanHelper;
}

// The Boolean Assistant: union, intersection and the two differences of the
// first two selected shapes (A, B), applied to the drawing at once on a click
// or a rest of the pointer, so the user sees the result before keeping it.
// Trying another operation first takes the previous one back; OK keeps the
// last one as one undo step, every other way out takes it back.
class BooleanHelper : public QDialog
{
    Q_OBJECT
public:
    // What the window's boolean did with the first two selected shapes.
    enum class Outcome {
        Replaced,    // its result replaced them as one undo step
        NothingLeft, // no area was left: nothing changed
        Refused,     // the engine cannot take a point of theirs: told, nothing changed
    };
    // Runs the window's two-shape boolean on the first two selected shapes
    // (0 first minus second, 1 intersection, 2 union).
    using BooleanCommand = std::function<Outcome(int mode)>;
    // Shapes with this many path primitives together or more are only
    // combined on a click: a preview on every rest would stall the pointer.
    static constexpr int hoverPrimitiveLimit = 1500;

    BooleanHelper(AppContext& context, BooleanCommand boolean, QWidget* parent = nullptr);
    ~BooleanHelper() override;

public slots:
    void doUnion();
    void doUnion_hover();
    void doIntersection();
    void doIntersection_hover();
    void doDifference1();
    void doDifference1_hover();
    void doDifference2();
    void doDifference2_hover();
    void doReset();
    void doReset_hover();
    void on_BooleanHelper_rejected();
    void on_BooleanHelper_finished();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Operation : int { None = 0, Union = 1, Intersection = 2, Difference = 3, ReverseDifference = 4 };

    void apply(Operation operation);
    // A rest applies the operation unless the shapes are too large for
    // rests or were refused: the shapes stay the same, so a refusal and its
    // message would come back on every rest.
    void restOn(Operation operation);
    QList<QPushButton*> operationButtons() const;
    QPushButton* buttonOf(Operation operation) const;

    std::unique_ptr<Ui::BooleanHelper> ui;
    AppContext& context;
    // hook-given: by the command that opens the dialog (the window's boolean)
    BooleanCommand boolean;
    PreviewStep preview;
    bool hoverAllowed = false;
    bool refused = false;
    Operation current = Operation::None;
    bool firstShow = true;
    QList<Shape*> savedSelection;
    QList<Shape*> swappedPair;
};
