#pragma once

#include <QIcon>

#include <array>
#include <functional>

class AppContext;
class CutSetting;
class Protocol;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QNumEntry;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabBar;
class QWidget;
class UndoNode;
struct DisplayUnits;
struct SubLayer;
struct UserDevice;

// The widgets of the quick settings, as the main window's form names them.
struct QuickCutWidgets {
    QStackedWidget* stackCutInfo = nullptr;
    QGroupBox* gbCutInfoBox = nullptr;
    QTabBar* tabCuts = nullptr;
    QRadioButton* rbLaser1 = nullptr;
    QRadioButton* rbLaser2 = nullptr;
    QCheckBox* cbLaserEnabled = nullptr;
    QLabel* lblCutColor = nullptr;
    QLabel* lblLinkPath = nullptr;
    QLabel* lblMinPower = nullptr;
    QLabel* lblMaxPower = nullptr;
    QLabel* lblInterval = nullptr;
    QDoubleSpinBox* sbSpeed = nullptr;
    QDoubleSpinBox* sbMinPower = nullptr;
    QDoubleSpinBox* sbMaxPower = nullptr;
    QDoubleSpinBox* sbFrequency = nullptr;
    QDoubleSpinBox* sbQPulseWidth = nullptr;
    QDoubleSpinBox* sbMaterialHeight = nullptr;
    QDoubleSpinBox* sbSupportHeight = nullptr;
    QSpinBox* sbNumberOfPasses = nullptr;
    QNumEntry* sbInterval = nullptr;
};

// The quick settings below the layer list: speed, powers, passes, interval,
// frequency and pulse width of the selected layer's current parameter set,
// the laser choice on two-laser machines and the tabs of a layer with several
// parameter sets. Filling the boxes records nothing; each user edit of a box
// is one undo step on its field in the context's history; the boxes show the
// machine's control units.
class QuickCutSettings
{
public:
    using SelectedLayer = std::function<CutSetting*()>;

    QuickCutSettings(AppContext& context, const QuickCutWidgets& widgets, SelectedLayer selected,
                     const bool* initializing);

    // Fills the page from the selected layer.
    void redraw(Protocol* driver, const UserDevice* device);
    void reloadTabs(const CutSetting* setting);
    void tabChanged(int index, Protocol* driver, const UserDevice* device);
    void tabMoved(int from, int to);

    void laserClicked(bool laser2, bool checked);
    void laserEnabledChanged(int state, const UserDevice* device);

    // The speed (mm/s) of the parameter set the boxes show; 0 with no layer.
    double shownSpeed() const;

    void speedEdited();
    void maxPowerEdited(bool finished);
    void minPowerEdited(bool finished);
    void passesEdited();
    void frequencyEdited();
    void pulseWidthEdited();
    void intervalEdited();
    void materialHeightEdited();
    // Shows the project's material height (0 without a project) in the
    // control units, as the box's label names them, unless the box is within
    // `tolerance` of it; the box's change handler ignores it.
    void showMaterialHeight(double tolerance);
    void supportHeightEdited();

    // The interval box's range: finer on galvanometer devices.
    void applyDevice(bool galvo);

    int subLayerIndex = 0;   // the parameter set the boxes show
    bool redrawing = false;  // set while the boxes are filled from the model
    bool tabMoving = false;  // from a tab move to the next tab change
    bool tabChanging = false;
    bool intervalEditing = false; // row refreshes wait meanwhile
    bool showingHeight = false;   // set while the project's height is shown

private:
    void push(UndoNode* command) const;
    const DisplayUnits& units() const; // the control units
    CutSetting* editable() const;
    SubLayer shownSubLayer(const CutSetting& setting) const;
    bool laser2Shown() const;
    void setMinPowerVisible(bool visible, bool enabled);
    // With no layer chosen the layer's boxes show no number at all.
    void showNoLayerValues(bool none);
    void showPowers(const SubLayer& p);
    void showSpeed(const SubLayer& p, Protocol* driver, const UserDevice* device);
    void showInterval(const SubLayer& p);
    void pushPower(bool max, float value);

    AppContext& context;
    QuickCutWidgets w;
    // hook-given: by the layer panel
    SelectedLayer selected;
    const bool* initializing;
    const CutSetting* lastShownLayer = nullptr; // the two-laser choice follows a new layer only
    std::array<QIcon, 3> typeIcons;
};

// Shows a value in a box without a change signal, and remembers it: edits
// are written only when the box no longer shows what was put there.
void showQuickValue(QDoubleSpinBox* box, double value);
bool quickValueEdited(const QDoubleSpinBox* box);
