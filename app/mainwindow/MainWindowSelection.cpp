// The numeric edit tool bar: the selection's size, scale, position and a
// rotation entry, kept in step with the selection; typing into them
// transforms the selection through undo steps.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "canvas/UITool.h"
#include "move/OriginWidget.h"
#include "move/QXYControl.h"
#include "widgets/QNumEdit.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "base/LaserEvent.h"
#include "base/RenderPreferences.h"
#include "document/ProjectDocument.h"
#include "shapes/ShapeList.h"
#include "undo/UndoHistory.h"
#include "undo/UndoMoveShapes.h"
#include "undo/UndoRotateShapes.h"
#include "undo/UndoScaleShapes.h"

#include <QToolBar>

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

} // namespace

void MainWindow::createNumericEdits()
{
    QToolBar* bar = ui->tbNumericEdits;
    positionControl = new QXYControl(bar, this);
    positionControl->setObjectName(QStringLiteral("positionControl"));
    setUpLengthPair(positionControl, -9000.0f, 9000.0f, -354.0f, 354.0f);
    bar->insertWidget(ui->actionLock_Aspect, positionControl);

    sizeControl = new QXYControl(bar, this);
    sizeControl->setObjectName(QStringLiteral("sizeControl"));
    setUpLengthPair(sizeControl, 0.0f, 20000.0f, 0.0f, 780.0f);
    bar->addWidget(sizeControl);
    linkPairs(positionControl, sizeControl);

    scaleControl = new QXYControl(bar, this);
    scaleControl->setObjectName(QStringLiteral("scaleControl"));
    scaleControl->setRange(0.0f, 9000.0f, 1.0f, 3, QNumEntry::Plain);
    scaleControl->setValues(100.0f, 100.0f, QNumEntry::Plain);
    scaleControl->setEnabled(false);
    bar->addWidget(scaleControl);
    linkPairs(sizeControl, scaleControl);

    editOriginWidget = new OriginWidget(bar);
    editOriginWidget->setObjectName(QStringLiteral("editOriginWidget"));
    editOriginWidget->setOrigin(ALIGN_CENTER, ALIGN_MIDDLE);
    editOriginWidget->setFrameless();
    bar->addWidget(editOriginWidget);
    connect(editOriginWidget, &OriginWidget::originChanged, this, &MainWindow::on_EditOriginChanged);

    rotateEdit = new QNumEdit(bar, this);
    rotateEdit->setObjectName(QStringLiteral("rotateEdit"));
    rotateEdit->setDecimals(2);
    rotateEdit->setRange(-360.0f, 360.0f);
    rotateEdit->setEnabled(false);
    bar->addWidget(rotateEdit);
    bar->addSeparator();
    retranslateNumericEdits();
}

void MainWindow::retranslateNumericEdits()
{
    if (!positionControl)
        return;
    positionControl->setLabels(tr("XPos"), tr("YPos"));
    sizeControl->setLabels(tr("Width"), tr("Height"));
    for (QXYControl* lengths : {positionControl, sizeControl})
        lengths->setPostfix(designUnits().unitAbbrev);
    scaleControl->setLabels(QStringLiteral(" "), QStringLiteral(" "));
    scaleControl->setPostfix(QStringLiteral("%"));
    rotateEdit->setLabel(tr("Rotate"));
}

Point2 MainWindow::selectionAnchor() const
{
    int h = ALIGN_CENTER;
    int v = ALIGN_MIDDLE;
    editOriginWidget->getOrigin(h, v);
    if (const Preferences* prefs = globalPreferences())
        prefs->mirrorAlignment(h, v);
    return shapeListBounds(selectedShapes()).anchorPoint(h, v);
}

void MainWindow::numEditChanged(QNumEdit* source, float value)
{
    if (!currentDocument() || source != rotateEdit || value == 0.0f || selectedShapes().isEmpty())
        return;
    // One mirrored axis turns the machine's clockwise into the document's counter-clockwise.
    const float degrees = deviceMirrorX() != deviceMirrorY() ? -value : value;
    undoHistory().push(new UndoRotateShapes(selectedShapes(), degrees * degreesToRadians, selectionAnchor()));
    sendLaserEvent(LE_TransformsChanged);
}

void MainWindow::xyControlChanged(QXYControl* source, bool isX, float value)
{
    if (!currentDocument() || selectedShapes().isEmpty())
        return;
    if (source == positionControl) {
        const Point2 anchor = selectionAnchor();
        const float delta = value - (isX ? anchor.x : anchor.y);
        if (delta != 0.0f)
            undoHistory().push(new UndoMoveShapes(selectedShapes(), isX ? Point2(delta, 0.0f) : Point2(0.0f, delta)));
        return;
    }
    if (source != sizeControl && source != scaleControl)
        return;
    // A size or scale of nothing would collapse the shapes beyond repair: the boxes show the selection again.
    if (value <= 0.0f) {
        updateSelectionControls();
        return;
    }
    if (source == sizeControl)
        resizeSelection(isX, value);
    else
        scaleSelection(isX, value / 100.0f);
}

void MainWindow::resizeSelection(bool width, float value)
{
    const bool locked = ui->actionLock_Aspect->isChecked();
    const Rect2 bounds = shapeListBounds(selectedShapes());
    const float extent = width ? bounds.w : bounds.h;
    if (extent != 0.0f) {
        const float factor = value / extent;
        if (factor == 1.0f)
            return;
        const float other = locked ? factor : 1.0f;
        undoHistory().push(new UndoScaleShapes(selectedShapes(), width ? Point2(factor, other) : Point2(other, factor),
                                               selectionAnchor()));
        return;
    }
    // A line along the other axis has no extent to take a factor from: the value is its new size.
    const float marker = locked ? UndoScaleShapes::keepRatioMarker : UndoScaleShapes::oneDimensionMarker;
    auto command = std::make_unique<UndoScaleShapes>(selectedShapes(), width ? Point2(value, marker)
                                                                             : Point2(marker, value),
                                                     selectionAnchor());
    if (!command->scaledShapes().isEmpty())
        undoHistory().push(command.release());
}

void MainWindow::scaleSelection(bool x, float factor)
{
    if (factor == 1.0f)
        return;
    const bool locked = ui->actionLock_Aspect->isChecked();
    const Point2 scale = x ? Point2(factor, locked ? factor : 1.0f) : Point2(locked ? factor : 1.0f, factor);
    undoHistory().push(new UndoScaleShapes(selectedShapes(), scale, selectionAnchor()));
}

void MainWindow::updateSelectionControls()
{
    if (!positionControl)
        return;
    const UITool* tool = ui->ewEdit->currentTool();
    const bool editable = !tool || tool->isIdle();
    const QList<Shape*> shapes = selectedShapes();
    if (!shapes.isEmpty()) {
        const Rect2 bounds = shapeListBounds(shapes);
        const Point2 anchor = selectionAnchor();
        sizeControl->setValues(bounds.w, bounds.h, QNumEntry::Millimetres);
        positionControl->setValues(anchor.x, anchor.y, QNumEntry::Millimetres);
        scaleControl->setValue(100.0f, 0);
        scaleControl->setValue(100.0f, 1);
        rotateEdit->setValue(0.0f);
    }
    const bool enabled = !shapes.isEmpty() && editable;
    setCommandEnabled(ui->actionLock_Aspect, enabled);
    editOriginWidget->setEnabled(enabled);
    setCommandEnabled(ui->actionOptimize_selected_shapes, enabled);
}

void MainWindow::on_EditOriginChanged(ALIGN_H, ALIGN_V)
{
    if (selectedShapes().isEmpty())
        return;
    const Point2 anchor = selectionAnchor();
    positionControl->setValues(anchor.x, anchor.y, QNumEntry::Millimetres);
}
