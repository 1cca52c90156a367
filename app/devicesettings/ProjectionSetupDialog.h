#pragma once

#include "geometry/Rect2.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>

class Protocol;
class Shape;
class UndoGroup;
class UndoHistory;
struct DisplayUnits;

namespace Ui {
class ProjectionSetupDialog;
}

// "Cylinder Correction Setup": switches a galvo marker's cylinder correction
// on or off and describes the round object: the axis it curves along, the
// outside (convex) or inside (concave), its diameter and the distance from
// the focus point to the mirrors. The caller fills the five values from the
// driver, runs it and saves them after OK. "Show Valid Boundary" stores the
// shown values in the driver and draws the area that can still be marked
// (one undo step, replacing the one it drew before); Cancel writes the
// values of the last show back, the rectangle stays as an undoable step.
class ProjectionSetupDialog : public QDialog
{
    Q_OBJECT
public:
    // What "Show Valid Boundary" needs from above this folder: the shapes a
    // job would output (false when there are none: it has said why), the
    // area the driver's correction leaves for them (false: correction off or
    // not available), and that area drawn as one undo step. Unset, the button does nothing.
    // hook-given: by the cylinder correction command (commands/DeviceCommands.cpp)
    struct BoundarySteps {
        std::function<bool(QList<Shape*>& shapes)> collectShapes;
        std::function<bool(const QList<Shape*>& shapes, Rect2& area)> findValidArea;
        std::function<UndoGroup*(const Rect2& area)> drawArea;
    };

    // control: the units of the two lengths.
    ProjectionSetupDialog(Protocol* driver, const DisplayUnits& control, QWidget* parent = nullptr);
    ~ProjectionSetupDialog() override;

    // The values, set before the run and read after OK.
    float diameter = 50.0f;        // mm
    float mirrorDistance = 100.0f; // mm, focus point to the mirrors
    int axis = 0;                  // 0 curves along X, 1 along Y
    bool enabled = false;
    bool convex = true;

    BoundarySteps boundary;
    UndoHistory* history = nullptr; // not owned: where the boundary step lives

    // The form into the values; the values into the driver.
    void collect_values();
    void push_values();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pbUseX_clicked() { setAxis(0); }
    void on_pbUseY_clicked() { setAxis(1); }
    void on_rbUseX_clicked() { setAxis(0); }
    void on_rbUseY_clicked() { setAxis(1); }
    void on_cbEnable_stateChanged(int) { updateEnabled(); }
    void on_pbConvex_clicked() { setConvex(true); }
    void on_pbConcave_clicked() { setConvex(false); }
    void on_rbConvex_clicked() { setConvex(true); }
    void on_rbConcave_clicked() { setConvex(false); }
    void on_pbShowValid_clicked();

private:
    struct Values {
        float diameter, mirrorDistance;
        int axis;
        bool enabled, convex;
    };
    void setAxis(int value);
    void setConvex(bool value);
    void updateEnabled();
    void takeBackBoundary();

    std::unique_ptr<Ui::ProjectionSetupDialog> ui;
    Protocol* driver; // not owned
    const DisplayUnits& units;
    Values remembered{50.0f, 100.0f, 0, false, true};
    UndoGroup* boundaryStep = nullptr; // not owned: the history's
};
