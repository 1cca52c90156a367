#pragma once

#include "base/DisplayUnits.h"
#include "device/GalvoRotaryConfig.h"
#include "job/FrameSlice.h"

#include <QDialog>
#include <QList>

#include <memory>

class ArrowKeyHandler;
class Protocol;

namespace Ui {
class RotaryRunner_Frame;
}

// "Rotary Framing": the red pointer shows a rotary or split marking job one
// slice at a time while the extra axis brings each slice under the lens, or
// (centre mode) traces a line across the field at the output centre that
// the user nudges. The opener sets the driver, the axis it moves and the
// slices (setSlices) or the centre line (setCenterMode), runs the dialog
// modally and in centre mode reads centre() back. The buttons, the arrow
// and page keys step; the controller's stop input closes the dialog; closing
// it stops the pointer. GUI thread only; the waits for the axis are bounded.
class RotaryRunner_Frame : public QDialog
{
    Q_OBJECT
public:
    explicit RotaryRunner_Frame(QWidget* parent);
    ~RotaryRunner_Frame() override;

    void setDriver(Protocol* driver) { protocol = driver; }
    // The width the centre line stays within and the units its status shows.
    void setWorkspace(float width, const DisplayUnits& units)
    {
        workspaceWidth = width;
        shownUnits = units;
    }
    // The motor the opener's own moves turn, a copy of its axis record (speeds
    // and acceleration), and whether each move reloads the drive currents first.
    void setAxis(int motor, const GalvoRotaryConfig& settings, bool reloadDriveCurrents);
    // Slices with an empty outline are dropped while more than one remains.
    void setSlices(const QList<FrameSlice>& slices);
    // One slice, the line; the offset starts at 0 on the centre's axis.
    void setCenterMode(const FrameSlice& line, float centreValue, int centreAxis);

    // Moves by -1, 0 or +1 slice (wrapping), or in centre mode nudges the line
    // by the step times 1 mm (0.5 with Ctrl, 5 with Shift, 10 with both).
    void step(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    float centre() const { return centreValue + centreOffset; }
    int currentIndex() const { return index; }
    qsizetype sliceCount() const { return slices.size(); }
    bool inCenterMode() const { return centreMode; }

    // Closing stops the pointer at once, not only when the dialog goes.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private slots:
    void on_pbPrevSlice_clicked();
    void on_pbNextSlice_clicked();

private:
    void nudgeCentre(int delta, Qt::KeyboardModifiers modifiers);
    void moveToSlice();
    void startRedLight();
    void stopRedLight();
    // Sleeps in 100 ms steps while the test holds, at most 50 times.
    template <class Test>
    void waitWhile(Test test);

    std::unique_ptr<Ui::RotaryRunner_Frame> ui;
    ArrowKeyHandler* arrowKeys = nullptr;
    Protocol* protocol = nullptr;
    GalvoRotaryConfig axisRecord;
    int motor = 0;
    bool reloadDrive = false;
    QList<FrameSlice> slices;
    int index = 0;
    int lastTarget;
    bool centreMode = false;
    float centreValue = 0.0f;
    float centreOffset = 0.0f;
    int centreAxis = 0;
    float workspaceWidth = 0.0f;
    DisplayUnits shownUnits;
    bool firstShow = true;
    int redLightTimer = 0;
};
