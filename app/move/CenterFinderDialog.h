#pragma once

#include "geometry/Point2.h"

#include <QDialog>

#include <memory>

class AppContext;
class Core_MachineControl;
class Protocol;

namespace Ui {
class CenterFinderDialog;
}

// Finds the centre of a round workpiece with the head as a probe: the user
// jogs to three points of its rim and takes each (the controller's position,
// less the device's process offset); the centre is where the perpendicular
// bisectors of the two chords meet. The head can be sent there, and OK can
// add a circle of the found size to the project on the tool layer "T1" as a
// guide. Points closer than 4 mm to the one before are refused. Modeless,
// beside the canvas and the Move dock. GUI thread only.
class CenterFinderDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr float minSeparation = 4.0f;

    CenterFinderDialog(AppContext& context, Core_MachineControl& control, QWidget* parent = nullptr);
    ~CenterFinderDialog() override;

    // The driver whose position is read (not owned); none at first.
    void setProtocol(Protocol* driver) { laserComm = driver; }
    Point2 computedCenter() const { return center; }
    // A centre was computed from the current three points.
    bool hasCenter() const { return centerValid; }
    // Page: 0 to 2 the point to take, 3 the result.
    int page() const;

public slots:
    // Forgets the points (the page stays).
    void Reset();
    void SetTargetA(Protocol* driver);
    void SetTargetB(Protocol* driver);
    void SetTargetC(Protocol* driver);
    // False for three points on one line (reported; the points are forgotten).
    bool ComputeCenter();

private slots:
    void on_pbSetFirst_clicked();
    void on_pbSetSecond_clicked();
    void on_pbSetThird_clicked();
    void on_pbReset_clicked();
    void on_pbJogToCenter_clicked();
    void on_buttonBox_accepted();

private:
    // The head's position into point, less the process offset; false when the controller gave none.
    bool takePoint(Protocol* driver, Point2& point, const char* ordinal);
    // Whether a point taken validly lies far enough from the one before.
    bool takeSeparated(Protocol* driver, Point2& point, const Point2& previous, bool& valid, bool& separated,
                       const char* ordinal);
    // The page of the number of valid points, when they are the first ones.
    void followValidPoints();
    void showResult();
    void communicationFailed();
    void tooClose();

    AppContext& context;
    Core_MachineControl& control;
    Protocol* laserComm = nullptr;
    bool separationOkAB = true;
    bool separationOkBC = true;
    Point2 pointA, pointB, pointC;
    bool validA = false, validB = false, validC = false;
    Point2 center;
    // The jog and the guide circle need a centre of the points now taken.
    bool centerValid = false;
    std::unique_ptr<Ui::CenterFinderDialog> ui;
};
