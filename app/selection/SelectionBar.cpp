#include "selection/SelectionBar.h"

#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "context/WindowTr.h"
#include "move/Core_MachineControl.h"
#include "prefs/Preferences.h"
#include "arrange/ArrangeSelection.h"
#include "canvas/EditWindow.h"
#include "canvas/UITool.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "base/RenderPreferences.h"
#include "device/WorkspaceExtents.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "machinehead/ToolPosition.h"
#include "shapes/ShapeList.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"
#include "undo/UndoSelection.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QToolBar>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

constexpr float degreesToRadians = 0.017453292f;

void setUpLengthPair(QXYControl* pair, float metricMin, float metricMax, float inchMin, float inchMax)
{
    pair->setRange(metricMin, metricMax, 1.0f, 3, QNumEntry::Millimetres);
    pair->setRange(inchMin, inchMax, 0.0625f, 4, QNumEntry::Inches);
    pair->setValues(0.0f, 0.0f, QNumEntry::Millimetres);
    pair->setEnabled(false);
}

// Shift+Tab from the first entry of a pair goes back to the previous pair.
void linkPairs(QXYControl* previous, QXYControl* next)
{
    QWidget::setTabOrder(previous->yEntry(), next->xEntry());
    next->xEntry()->setBackTabTarget(previous->yEntry());
}

Point2 centreOf(const Rect2& r)
{
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

Point2 mirrored(const Preferences* prefs, const Point2& p)
{
    return prefs ? prefs->mirrorPoint(p) : p;
}

// The point of the rectangle that the factors name (-1 low side, 0 middle, 1 high side).
Point2 sidePoint(const Preferences* prefs, const Rect2& r, int hx, int vy)
{
    const Point2 offset = mirrored(prefs, {r.w / 2.0f * float(hx), r.h / 2.0f * float(vy)});
    const Point2 centre = centreOf(r);
    return {centre.x + offset.x, centre.y + offset.y};
}

bool ctrlHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

// A Move command: where it takes the selection (or the laser).
struct MoveCommand {
    QAction* SelectionBar::Widgets::*action;
    int hx;
    int vy;
    bool side; // along a side, not to a corner or the middle
    bool laser;
};

constexpr MoveCommand moveCommands[] = {
    {&SelectionBar::Widgets::moveToPageCenter, 0, 0, false, false},
    {&SelectionBar::Widgets::moveToUpperLeft, -1, 1, false, false},
    {&SelectionBar::Widgets::moveToUpperRight, 1, 1, false, false},
    {&SelectionBar::Widgets::moveToLowerLeft, -1, -1, false, false},
    {&SelectionBar::Widgets::moveToLowerRight, 1, -1, false, false},
    {&SelectionBar::Widgets::moveToLeft, -1, 0, true, false},
    {&SelectionBar::Widgets::moveToRight, 1, 0, true, false},
    {&SelectionBar::Widgets::moveToTop, 0, 1, true, false},
    {&SelectionBar::Widgets::moveToBottom, 0, -1, true, false},
    {&SelectionBar::Widgets::laserToCenter, 0, 0, false, true},
    {&SelectionBar::Widgets::laserToUpperLeft, -1, 1, false, true},
    {&SelectionBar::Widgets::laserToUpperRight, 1, 1, false, true},
    {&SelectionBar::Widgets::laserToLowerLeft, -1, -1, false, true},
    {&SelectionBar::Widgets::laserToLowerRight, 1, -1, false, true},
    {&SelectionBar::Widgets::laserToLeft, -1, 0, true, true},
    {&SelectionBar::Widgets::laserToRight, 1, 0, true, true},
    {&SelectionBar::Widgets::laserToTop, 0, 1, true, true},
    {&SelectionBar::Widgets::laserToBottom, 0, -1, true, true},
};

} // namespace

QStringList SelectionBar::emptyHooks() const
{
    return hookGaps("SelectionBar", {{"toolIdle", bool(toolIdle)}});
}

SelectionBar::SelectionBar(AppContext& context, const Widgets& widgets, Core_MachineControl* machineControl,
                           std::function<bool()> toolIdle, QObject* parent)
    : QObject(parent), context(context), ui(widgets), machineControl(machineControl), toolIdle(std::move(toolIdle))
{
    createBoxes(ui.toolBar);
    connectMoveCommands();
    // Shapes added, removed or changed, or another selection: the boxes follow.
    for (auto change : {&ProjectSession::shapesAddedRemoved, &ProjectSession::shapesChanged,
                        &ProjectSession::selectionChanged, &ProjectSession::shapePropertiesChanged})
        connect(&context.project(), change, this, &SelectionBar::updateControls);
}

// ---- The boxes ---------------------------------------------------------------

void SelectionBar::createBoxes(QToolBar* bar)
{
    position = new QXYControl(bar, this);
    position->setObjectName(QStringLiteral("positionControl"));
    setUpLengthPair(position, -9000.0f, 9000.0f, -354.0f, 354.0f);
    bar->insertWidget(ui.lockAspect, position);

    size = new QXYControl(bar, this);
    size->setObjectName(QStringLiteral("sizeControl"));
    setUpLengthPair(size, 0.0f, 20000.0f, 0.0f, 780.0f);
    bar->addWidget(size);
    linkPairs(position, size);

    scale = new QXYControl(bar, this);
    scale->setObjectName(QStringLiteral("scaleControl"));
    scale->setRange(0.0f, 9000.0f, 1.0f, 3, QNumEntry::Plain);
    scale->setValues(100.0f, 100.0f, QNumEntry::Plain);
    scale->setEnabled(false);
    bar->addWidget(scale);
    linkPairs(size, scale);

    anchorSelector = new OriginWidget(bar);
    anchorSelector->setObjectName(QStringLiteral("editOriginWidget"));
    anchorSelector->setOrigin(ALIGN_CENTER, ALIGN_MIDDLE);
    anchorSelector->setFrameless();
    bar->addWidget(anchorSelector);
    connect(anchorSelector, &OriginWidget::originChanged, this, &SelectionBar::showAnchor);

    rotate = new QNumEdit(bar, this);
    rotate->setObjectName(QStringLiteral("rotateEdit"));
    rotate->setDecimals(2);
    rotate->setRange(-360.0f, 360.0f);
    rotate->setEnabled(false);
    bar->addWidget(rotate);
    bar->addSeparator();
    retranslate();
}

void SelectionBar::retranslate()
{
    position->setLabels(windowTr("XPos"), windowTr("YPos"));
    size->setLabels(windowTr("Width"), windowTr("Height"));
    for (QXYControl* lengths : {position, size})
        lengths->setPostfix(context.project().designUnits().unitAbbrev);
    scale->setLabels(QStringLiteral(" "), QStringLiteral(" "));
    scale->setPostfix(QStringLiteral("%"));
    rotate->setLabel(windowTr("Rotate"));
}

Rect2 SelectionBar::selectionBounds() const
{
    const QList<Shape*>& shapes = context.selection().list.shapes;
    // A drag's every step announces its move: its tool knows the bounds without a walk over the shapes.
    if (const EditWindow* canvas = context.canvas())
        if (const UITool* tool = canvas->currentTool())
            if (const std::optional<Rect2> dragged = tool->draggedBounds(shapes))
                return *dragged;
    return shapeListBounds(shapes);
}

Point2 SelectionBar::anchorOf(const Rect2& bounds) const
{
    int h = ALIGN_CENTER;
    int v = ALIGN_MIDDLE;
    anchorSelector->getOrigin(h, v);
    if (const Preferences* prefs = context.preferences())
        prefs->mirrorAlignment(h, v);
    return bounds.anchorPoint(h, v);
}

void SelectionBar::numEditChanged(QNumEdit* source, float value)
{
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!context.document() || source != rotate || value == 0.0f || shapes.isEmpty())
        return;
    // One mirrored axis turns the machine's clockwise into the document's counter-clockwise.
    const float degrees = deviceMirrorX() != deviceMirrorY() ? -value : value;
    context.undo().push(new UndoRotateShapes(shapes, degrees * degreesToRadians, selectionAnchor()));
    emit context.project().transformsChanged();
}

void SelectionBar::xyControlChanged(QXYControl* source, bool isX, float value)
{
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!context.document() || shapes.isEmpty())
        return;
    if (source == position) {
        const Point2 anchor = selectionAnchor();
        const float delta = value - (isX ? anchor.x : anchor.y);
        if (delta != 0.0f)
            context.undo().push(new UndoMoveShapes(shapes, isX ? Point2(delta, 0.0f) : Point2(0.0f, delta)));
        return;
    }
    if (source != size && source != scale)
        return;
    // A size or scale of nothing would collapse the shapes beyond repair: the boxes show the selection again.
    if (value <= 0.0f) {
        updateControls();
        return;
    }
    if (source == size)
        resizeSelection(isX, value);
    else
        scaleSelection(isX, value / 100.0f);
}

void SelectionBar::resizeSelection(bool width, float value)
{
    const QList<Shape*> shapes = context.selection().list.shapes;
    const bool locked = ui.lockAspect->isChecked();
    const Rect2 bounds = shapeListBounds(shapes);
    const float extent = width ? bounds.w : bounds.h;
    if (extent != 0.0f) {
        const float factor = value / extent;
        if (factor == 1.0f)
            return;
        const float other = locked ? factor : 1.0f;
        context.undo().push(new UndoScaleShapes(shapes, width ? Point2(factor, other) : Point2(other, factor),
                                                selectionAnchor()));
        return;
    }
    // A line along the other axis has no extent to take a factor from: the value is its new size.
    const float marker = locked ? UndoScaleShapes::keepRatioMarker : UndoScaleShapes::oneDimensionMarker;
    auto command = std::make_unique<UndoScaleShapes>(shapes, width ? Point2(value, marker) : Point2(marker, value),
                                                     selectionAnchor());
    if (!command->scaledShapes().isEmpty())
        context.undo().push(command.release());
}

void SelectionBar::scaleSelection(bool x, float factor)
{
    if (factor == 1.0f)
        return;
    const bool locked = ui.lockAspect->isChecked();
    const Point2 factors = x ? Point2(factor, locked ? factor : 1.0f) : Point2(locked ? factor : 1.0f, factor);
    context.undo().push(new UndoScaleShapes(context.selection().list.shapes, factors, selectionAnchor()));
}

void SelectionBar::updateControls()
{
    const bool editable = !toolIdle || toolIdle();
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (!shapes.isEmpty()) {
        const Rect2 bounds = selectionBounds();
        const Point2 anchor = anchorOf(bounds);
        size->setValues(bounds.w, bounds.h, QNumEntry::Millimetres);
        position->setValues(anchor.x, anchor.y, QNumEntry::Millimetres);
        scale->setValue(100.0f, 0);
        scale->setValue(100.0f, 1);
        rotate->setValue(0.0f);
    }
    const bool enabled = !shapes.isEmpty() && editable;
    setCommandEnabled(ui.lockAspect, enabled);
    anchorSelector->setEnabled(enabled);
    setCommandEnabled(ui.optimizeSelected, enabled);
}

void SelectionBar::showAnchor()
{
    if (context.selection().list.shapes.isEmpty())
        return;
    const Point2 anchor = selectionAnchor();
    position->setValues(anchor.x, anchor.y, QNumEntry::Millimetres);
}

// ---- The Move commands -----------------------------------------------------------

void SelectionBar::connectMoveCommands()
{
    for (const MoveCommand& command : moveCommands) {
        connect(ui.*command.action, &QAction::triggered, this, [this, command] {
            if (command.side)
                moveToSide(command.hx, command.vy, command.laser);
            else
                moveToCornerOrCentre(command.hx, command.vy, command.laser);
        });
    }
    connect(ui.moveToLaserPosition, &QAction::triggered, this, &SelectionBar::moveToLaserPosition);
    connect(ui.moveSelection, &QAction::triggered, this, &SelectionBar::showMoveMenu);
}

bool SelectionBar::handles(const QObject* command) const
{
    if (!command)
        return false;
    if (command == ui.moveToLaserPosition || command == ui.moveSelection)
        return true;
    return std::any_of(std::begin(moveCommands), std::end(moveCommands),
                       [&](const MoveCommand& move) { return ui.*move.action == command; });
}

void SelectionBar::showMoveMenu()
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    const Widgets& f = ui;
    QMenu::exec({f.moveToPageCenter, f.moveToUpperLeft, f.moveToUpperRight, f.moveToLowerLeft, f.moveToLowerRight,
                 f.moveToLaserPosition, f.moveToLeft, f.moveToRight, f.moveToTop, f.moveToBottom, separator,
                 f.laserToCenter, f.laserToUpperLeft, f.laserToUpperRight, f.laserToLowerLeft, f.laserToLowerRight,
                 f.laserToTop, f.laserToBottom, f.laserToLeft, f.laserToRight},
                QCursor::pos(), nullptr, context.dialogParent());
    delete separator;
}

bool SelectionBar::readLaserPosition(Point2& position) const
{
    if (!context.machine().driver() || !machineControl)
        return false;
    ToolPosition head;
    if (!machineControl->queryPositionInto(head, machineControl->positionCoordinateMode()) ||
        !head.has(ToolPosition::X) || !head.has(ToolPosition::Y))
        return false;
    position = {head.value(ToolPosition::X), head.value(ToolPosition::Y)};
    return true;
}

void SelectionBar::sendLaserTo(Point2 point)
{
    if (machineControl)
        machineControl->SetLaserPosition(point);
}

void SelectionBar::moveUnlockedSelectionBy(const Point2& delta)
{
    const QList<Shape*> shapes = collectUnlockedShapes(context.selection().list.shapes);
    if (!shapes.isEmpty())
        context.undo().push(new UndoMoveShapes(shapes, delta));
}

void SelectionBar::moveToCornerOrCentre(int hx, int vy, bool laser)
{
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (shapes.isEmpty())
        return;
    const Point2 area = context.project().workspace().activeSize;
    const Point2 anchor = sidePoint(context.preferences(), shapeListBounds(shapes), hx, vy);
    if (laser || ctrlHeld()) {
        sendLaserTo(anchor);
        return;
    }
    const Point2 target = sidePoint(context.preferences(), Rect2(0.0f, 0.0f, area.x, area.y), hx, vy);
    moveUnlockedSelectionBy({target.x - anchor.x, target.y - anchor.y});
}

void SelectionBar::moveToSide(int hx, int vy, bool laser)
{
    const QList<Shape*> shapes = context.selection().list.shapes;
    if (shapes.isEmpty())
        return;
    const Point2 area = context.project().workspace().activeSize;
    Point2 anchor = sidePoint(context.preferences(), shapeListBounds(shapes), hx, vy);
    if (laser || ctrlHeld()) {
        // Along the side the laser keeps where it is.
        Point2 head;
        if (readLaserPosition(head)) {
            if (hx == 0)
                anchor.x = head.x;
            if (vy == 0)
                anchor.y = head.y;
        }
        sendLaserTo(anchor);
        return;
    }
    const Point2 target = sidePoint(context.preferences(), Rect2(0.0f, 0.0f, area.x, area.y), hx, vy);
    moveUnlockedSelectionBy({hx == 0 ? 0.0f : target.x - anchor.x, vy == 0 ? 0.0f : target.y - anchor.y});
}

void SelectionBar::moveToLaserPosition()
{
    if (context.selection().list.shapes.isEmpty())
        return;
    const Point2 anchor = selectionAnchor();
    const Point2 page = context.project().workspace().workAreaSize;
    Point2 target(page.x / 2.0f, page.y / 2.0f);
    readLaserPosition(target);
    moveUnlockedSelectionBy({target.x - anchor.x, target.y - anchor.y});
}
