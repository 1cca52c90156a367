#pragma once

#include <QList>
#include <QObject>

#include <functional>

class AppContext;
class MoveLaserWidget;
class QDoubleSpinBox;
class QLabel;
class QNumEntry;
class QRadioButton;
class QToolBar;
class QXYControl;
struct DisplayUnits;

// The mm / in switch of the numeric edit bar and the controls whose units
// follow the design and control units: the laser panel's speed, interval,
// support and material boxes with their labels, the corner radius box, the
// selection's size and position entries and the Move panel. GUI thread only.
class UnitControls : public QObject
{
    Q_OBJECT
public:
    // The form's widgets; all live as long as the controller.
    struct Widgets {
        QToolBar* numericEdits = nullptr; // takes the switch
        QDoubleSpinBox* speed = nullptr;
        QLabel* speedLabel = nullptr;
        QNumEntry* interval = nullptr;
        QLabel* intervalLabel = nullptr;
        QDoubleSpinBox* supportHeight = nullptr;
        QLabel* supportLabel = nullptr;
        QDoubleSpinBox* materialHeight = nullptr;
        QLabel* materialLabel = nullptr;
        QNumEntry* radius = nullptr;
        QList<QXYControl*> lengths; // switched between mm and in with the design units
        MoveLaserWidget* movePanel = nullptr;
        // hook-given: by the window, from its layer panel (built after this): the
        // speed (mm/s) the speed box stands for, 0 while no layer is chosen.
        std::function<double()> layerSpeed;
    };
    // `initializing` is the window's switch that makes its controls ignore
    // their own value changes; it is raised while the boxes are set.
    UnitControls(AppContext& context, const Widgets& widgets, bool& initializing, QObject* parent = nullptr);

    // The switch shows the units preference and every control its units,
    // each box set from the value it stands for (never from what it showed).
    void update();
    // Takes the units mode (base/DisplayUnits.h) for design and, on a
    // machine that links them, control units: each family goes back to
    // the machine's last mode of it.
    void setUnits(int mode);
    // Between metric and imperial (the switch's step).
    void switchUnits();

    QRadioButton* mmButton() const { return unitsMm; }
    QRadioButton* inButton() const { return unitsIn; }

private:
    void createSwitch();
    void updateNumberBoxes(const DisplayUnits& control, float maxSpeed);

    AppContext& context;
    Widgets widgets;
    bool& initializing;
    QRadioButton* unitsMm = nullptr;
    QRadioButton* unitsIn = nullptr;
};
