#pragma once

#include "move/OriginWidget.h"
#include "move/QXYControl.h"
#include "widgets/QNumEdit.h"

#include "base/SeamRegistry.h"
#include "geometry/Point2.h"
#include "geometry/Rect2.h"

#include <QObject>

#include <functional>

class AppContext;
class Core_MachineControl;
class QAction;
class QToolBar;

// The numeric edit tool bar of the selection (position, size, scale, the
// anchor selector and a rotation entry), kept in step with the selection;
// typing into the boxes transforms the selection through undo steps. Also
// the Move commands: the selection to a corner, side or the middle of the
// work area or to the laser, and the laser to a corner, side or the middle
// of the selection. Sides are the user's: on a mirrored machine left and
// right (top and bottom) are the other ends of the document's axis.
class SelectionBar : public QObject, public QNumEditChange, public QXYControlChange, public HookRecord
{
    Q_OBJECT
public:
    // The form's tool bar the boxes go into and the actions the bar drives.
    struct Widgets {
        QToolBar* toolBar = nullptr; // the boxes go in front of lockAspect
        QAction* lockAspect = nullptr;
        QAction* optimizeSelected = nullptr;
        QAction* moveSelection = nullptr; // the menu of the Move commands
        QAction* moveToLaserPosition = nullptr;
        QAction* moveToPageCenter = nullptr;
        QAction* moveToUpperLeft = nullptr;
        QAction* moveToUpperRight = nullptr;
        QAction* moveToLowerLeft = nullptr;
        QAction* moveToLowerRight = nullptr;
        QAction* moveToLeft = nullptr;
        QAction* moveToRight = nullptr;
        QAction* moveToTop = nullptr;
        QAction* moveToBottom = nullptr;
        QAction* laserToCenter = nullptr;
        QAction* laserToUpperLeft = nullptr;
        QAction* laserToUpperRight = nullptr;
        QAction* laserToLowerLeft = nullptr;
        QAction* laserToLowerRight = nullptr;
        QAction* laserToLeft = nullptr;
        QAction* laserToRight = nullptr;
        QAction* laserToTop = nullptr;
        QAction* laserToBottom = nullptr;

        // The widgets of a form that names them as the main window's does.
        template <typename Form>
        static Widgets of(Form& f)
        {
            return {.toolBar = f.tbNumericEdits,
                    .lockAspect = f.actionLock_Aspect,
                    .optimizeSelected = f.actionOptimize_selected_shapes,
                    .moveSelection = f.actionMove_Selection,
                    .moveToLaserPosition = f.actionMove_to_Laser_Position,
                    .moveToPageCenter = f.actionMove_to_Page_Center,
                    .moveToUpperLeft = f.actionMove_to_Upper_Left,
                    .moveToUpperRight = f.actionMove_to_Upper_Right,
                    .moveToLowerLeft = f.actionMove_to_Lower_Left,
                    .moveToLowerRight = f.actionMove_to_Lower_Right,
                    .moveToLeft = f.actionMove_to_Left,
                    .moveToRight = f.actionMove_to_Right,
                    .moveToTop = f.actionMove_to_Top,
                    .moveToBottom = f.actionMove_to_Bottom,
                    .laserToCenter = f.actionMove_Laser_to_Selection_Center,
                    .laserToUpperLeft = f.actionMove_Laser_to_Upper_Left_of_Selection,
                    .laserToUpperRight = f.actionMove_Laser_to_Upper_Right_of_Selection,
                    .laserToLowerLeft = f.actionMove_Laser_to_Lower_Left_of_Selection,
                    .laserToLowerRight = f.actionMove_Laser_to_Lower_Right_of_Selection,
                    .laserToLeft = f.actionMove_Laser_to_Left_of_Selection,
                    .laserToRight = f.actionMove_Laser_to_Right_of_Selection,
                    .laserToTop = f.actionMove_Laser_to_Top_of_Selection,
                    .laserToBottom = f.actionMove_Laser_to_Bottom_of_Selection};
        }
    };

    // machineControl reads and moves the head (may be null: no laser moves).
    // toolIdle tells whether the canvas tool lets the boxes edit now; it is
    // asked for rather than read from the canvas, which includes this folder.
    SelectionBar(AppContext& context, const Widgets& widgets, Core_MachineControl* machineControl,
                 std::function<bool()> toolIdle, QObject* parent);
    QStringList emptyHooks() const override;

    // Whether the bar handles the action's trigger (the window enables only
    // commands that have a handler).
    bool handles(const QObject* command) const;

    QXYControl* positionControl() const { return position; }
    QXYControl* sizeControl() const { return size; }
    QXYControl* scaleControl() const { return scale; }
    QNumEdit* rotateEdit() const { return rotate; }
    // The anchor selector: which point of the selection the boxes show and keep.
    OriginWidget* editOriginWidget() const { return anchorSelector; }

    // The boxes' captions in the current language, the lengths in design units.
    void retranslate();
    // Shows the selection's size and anchor in the boxes and enables the
    // aspect lock and anchor selector while a selection can be edited.
    void updateControls();

    // The boxes (QNumEditChange, QXYControlChange).
    void numEditChanged(QNumEdit* source, float value) override;
    void xyControlChanged(QXYControl* source, bool isX, float value) override;

    // The selection's anchor sent to the laser, or the unlocked selection moved
    // so the anchor meets the work area's: hx, vy -1 low side, 0 middle, 1 high side.
    // Ctrl held sends the laser in either case.
    void moveToCornerOrCentre(int hx, int vy, bool laser);
    // The same for a side; the laser keeps its place along the side.
    void moveToSide(int hx, int vy, bool laser);
    // The unlocked selection's anchor to the laser (the middle of the work
    // area when the head cannot be read).
    void moveToLaserPosition();

private:
    void createBoxes(QToolBar* bar);
    void connectMoveCommands();
    void showMoveMenu();
    // The selection's bounds; during a drag where the canvas's tool has placed it.
    Rect2 selectionBounds() const;
    // The point of the selection's bounds the anchor selector picks (mirrored sides swapped).
    Point2 selectionAnchor() const { return anchorOf(selectionBounds()); }
    Point2 anchorOf(const Rect2& bounds) const;
    void showAnchor();
    void resizeSelection(bool width, float value);
    void scaleSelection(bool x, float factor);
    bool readLaserPosition(Point2& position) const;
    void sendLaserTo(Point2 point);
    void moveUnlockedSelectionBy(const Point2& delta);

    AppContext& context;
    Widgets ui;
    Core_MachineControl* machineControl;
    std::function<bool()> toolIdle;
    QXYControl* position = nullptr;
    QXYControl* size = nullptr;
    QXYControl* scale = nullptr;
    OriginWidget* anchorSelector = nullptr;
    QNumEdit* rotate = nullptr;
};
