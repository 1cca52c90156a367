#include "shapedialogs/GridArrayDialog.h"

#include "ui_GridArrayDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "widgets/UnitSpinBoxes.h"

#include "base/DisplayUnits.h"
#include "base/UserQuestions.h"
#include "document/ProjectDocument.h"
#include "shapes/ArrayShape.h"
#include "shapes/ShapeList.h"
#include "undo/UndoSelection.h"

#include <QLocale>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

GridArrayDialog::GridArrayDialog(AppContext& context, QWidget* parent, bool allowVirtual, ArrayShape* existing)
    : QDialog(parent), context(context), links(context.document()), existingArray(existing), ui(std::make_unique<Ui::GridArrayDialog>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    virtualMode = allowVirtual || existing;
    if (existing) {
        shownArray = existing;
        savedParams.copyParameters(existing->params);
        editing = true;
    }
    ui->cbVirtualArray->setChecked(virtualMode);
}

GridArrayDialog::~GridArrayDialog()
{
    clearCopies();
    if (!editing)
        delete releaseArray(true);
    ownArray.clearCopies(&links);
}

// The new array joins the document only once virtual mode needs it.
void GridArrayDialog::createShownArray()
{
    if (shownArray)
        return;
    shownArray = new ArrayShape;
    currentDeviceMirror(shownArray->lastMirrorX, shownArray->lastMirrorY);
    if (ProjectDocument* document = context.document())
        document->AddShape(shownArray, false);
}

void GridArrayDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!shown)
        initialise(true);
    shown = true;
    rebuild();
}

const QList<Shape*>& GridArrayDialog::sourcesInUse() const
{
    return virtualMode ? shownArray->sources : ownArray.sources;
}

void GridArrayDialog::initialise(bool firstShow)
{
    const Preferences* prefs = context.preferences();
    ui->wdg_CopyOpsHolder->setVisible(copyOpsAvailable && !ui->cbVirtualArray->isChecked());
    if (firstShow && !editing && prefs)
        ui->cbVirtualArray->setChecked(prefs->GridArray_CreateVirtual);
    virtualMode = ui->cbVirtualArray->isChecked();
    if (virtualMode) {
        createShownArray();
        params = &shownArray->params;
        if (!editing && shownArray->sources.isEmpty()) {
            shownArray->AddSources(context.selection().list.shapes);
        }
        if (shownArray->sources.isEmpty())
            return;
        shownArray->Regenerate(true);
    } else {
        params = &ownArray;
        currentDeviceMirror(ownArray.lastMirrorX, ownArray.lastMirrorY);
        ownArray.sources = editing ? existingArray->sources : context.selection().list.shapes;
        if (ownArray.sources.isEmpty())
            return;
    }
    sourceBounds = shapeListBounds(sourcesInUse());
    if (!firstShow)
        return;
    const DisplayUnits& units = context.project().designUnits();
    for (QDoubleSpinBox* box : {ui->sbColSpacing, ui->sbColShift, ui->sbRowSpacing, ui->sbRowShift})
        setupDistanceSpinBox(units, box, -3000.0, 3000.0, 1.0, 3);
    updating = true;
    if (editing) {
        loadControls(*params);
        ui->cbSelectResults->hide();
        ui->cbGroupResults->hide();
        if (prefs) {
            ui->cbSelectResults->setChecked(prefs->GridArray_SelectResults);
            ui->cbGroupResults->setChecked(prefs->GridArray_GroupResults);
        }
    } else {
        loadPreferences();
    }
    colCentersMode = ui->rbColSpaceCenters->isChecked() ? 1 : 0;
    rowCentersMode = ui->rbRowSpaceCenters->isChecked() ? 1 : 0;
    updating = false;
}

void GridArrayDialog::loadControls(const ArrayParams& p)
{
    const float f = context.project().designUnits().distanceFactor;
    ui->sbCols->setValue(p.numCols);
    ui->sbRows->setValue(p.numRows);
    ui->sbColSpacing->setValue(p.colSpace * f);
    ui->sbRowSpacing->setValue(p.rowSpace * f);
    ui->sbColShift->setValue(p.colShift * f);
    ui->sbRowShift->setValue(p.rowShift * f);
    (p.colSpaceFromCenter ? ui->rbColSpaceCenters : ui->rbColSpaceEdges)->setChecked(true);
    (p.rowSpaceFromCenter ? ui->rbRowSpaceCenters : ui->rbRowSpaceEdges)->setChecked(true);
    ui->cbColReverse->setChecked(p.colReverseDir);
    ui->cbRowReverse->setChecked(p.rowReverseDir);
    ui->cbColMirrorAltsX->setChecked(p.colXMirror);
    ui->cbRowMirrorAltsX->setChecked(p.rowXMirror);
    ui->cbColMirrorAltsY->setChecked(p.colYMirror);
    ui->cbRowMirrorAltsY->setChecked(p.rowYMirror);
    ui->cbColShiftHalf->setChecked(p.colShiftByHalf);
    ui->cbRowShiftHalf->setChecked(p.rowShiftByHalf);
    ui->cbRandomOrientation->setChecked(p.randomRotation);
    ui->sbRandomSeed->setValue(p.randomSeed);
    ui->cbIncVariableText->setChecked(p.incVariableText);
    ui->sbVariableInc->setValue(p.incAmount);
    ui->cbCopyOperations->setChecked(p.shareCloneObserver);
}

void GridArrayDialog::loadPreferences()
{
    const Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    const float f = context.project().designUnits().distanceFactor;
    ui->sbColSpacing->setValue(prefs->GridArray_XSpace * f);
    ui->sbRowSpacing->setValue(prefs->GridArray_YSpace * f);
    ui->cbColReverse->setChecked(prefs->GridArray_XReverse);
    ui->cbRowReverse->setChecked(prefs->GridArray_YReverse);
    (prefs->GridArray_BetweenCentersX ? ui->rbColSpaceCenters : ui->rbColSpaceEdges)->setChecked(true);
    (prefs->GridArray_BetweenCentersY ? ui->rbRowSpaceCenters : ui->rbRowSpaceEdges)->setChecked(true);
    ui->cbColShiftHalf->setChecked(prefs->GridArray_XShiftByHalf);
    ui->cbRowShiftHalf->setChecked(prefs->GridArray_YShiftByHalf);
    ui->cbRandomOrientation->setChecked(prefs->GridArray_RandomOrientation);
    ui->sbRandomSeed->setValue(prefs->GridArray_RandomSeed);
    ui->cbSelectResults->setChecked(prefs->GridArray_SelectResults);
    ui->cbGroupResults->setChecked(prefs->GridArray_GroupResults);
    ui->sbColShift->setValue(0.0);
    ui->sbRowShift->setValue(0.0);
    ui->sbColShift->setEnabled(!ui->cbColShiftHalf->isChecked());
    ui->sbRowShift->setEnabled(!ui->cbRowShiftHalf->isChecked());
    ui->sbRandomSeed->setEnabled(ui->cbRandomOrientation->isChecked());
}

void GridArrayDialog::readControls(ArrayParams& p) const
{
    const float f = context.project().designUnits().distanceFactor;
    p.numCols = ui->sbCols->value();
    p.numRows = ui->sbRows->value();
    p.colSpace = float(ui->sbColSpacing->value()) / f;
    p.rowSpace = float(ui->sbRowSpacing->value()) / f;
    p.colShift = float(ui->sbColShift->value()) / f;
    p.rowShift = float(ui->sbRowShift->value()) / f;
    p.colSpaceFromCenter = ui->rbColSpaceCenters->isChecked();
    p.rowSpaceFromCenter = ui->rbRowSpaceCenters->isChecked();
    p.colReverseDir = ui->cbColReverse->isChecked();
    p.rowReverseDir = ui->cbRowReverse->isChecked();
    p.colXMirror = ui->cbColMirrorAltsX->isChecked();
    p.rowXMirror = ui->cbRowMirrorAltsX->isChecked();
    p.colYMirror = ui->cbColMirrorAltsY->isChecked();
    p.rowYMirror = ui->cbRowMirrorAltsY->isChecked();
    p.colShiftByHalf = ui->cbColShiftHalf->isChecked();
    p.rowShiftByHalf = ui->cbRowShiftHalf->isChecked();
    p.randomRotation = ui->cbRandomOrientation->isChecked();
    p.randomSeed = ui->sbRandomSeed->value();
    p.incVariableText = ui->cbIncVariableText->isChecked();
    p.incAmount = ui->sbVariableInc->value();
    p.shareCloneObserver = ui->cbCopyOperations->isChecked();
}

void GridArrayDialog::rebuild()
{
    if (updating || !params)
        return;
    clearCopies();
    if (sourcesInUse().isEmpty())
        return;
    readControls(*params);
    Rect2 total = sourceBounds;
    if (virtualMode) {
        shownArray->NotifyDependents();
        shownArray->Regenerate(true);
        total = shownArray->Bounds();
    } else {
        ownArray.cloneObserver = operationsSource;
        ownArray.generate(false, &links);
        ProjectDocument* document = context.document();
        for (Shape* copy : std::as_const(ownArray.copies)) {
            if (document)
                document->AddShape(copy, true);
            total.unite(copy->Bounds());
        }
    }
    showTotal(total);
    if (EditWindow* view = context.canvas())
        view->update();
}

void GridArrayDialog::showTotal(const Rect2& total)
{
    const DisplayUnits& units = context.project().designUnits();
    const double w = double(total.w) * units.distanceFactor;
    const double h = double(total.h) * units.distanceFactor;
    if (syncTotals) {
        const QSignalBlocker blockWidth(ui->sbTotalWidth);
        const QSignalBlocker blockHeight(ui->sbTotalHeight);
        ui->sbTotalWidth->setValue(w);
        ui->sbTotalHeight->setValue(h);
    }
    const QLocale locale = QLocale::system();
    ui->lblTotalSize->setText(tr("Total Size: %1 %3 x %2 %3  (Count: %4)")
                                  .arg(locale.toString(w, 'g', 6), locale.toString(h, 'g', 6), units.unitAbbrev)
                                  .arg(ui->sbCols->value() * ui->sbRows->value()));
}

int GridArrayDialog::countFromTotal(double total, double spacing, double sourceSize, bool centres)
{
    const double s = spacing;
    const double a = std::fabs(s);
    const double d = sourceSize;
    if (d == 0.0 || d >= total)
        return 1;
    double count = 0.0;
    if (centres) {
        if (d + s > total || a == 0.0)
            return 1;
        count = std::fabs(std::floor((total - d + a) / a));
    } else if (s >= 0.0) {
        count = std::fabs(std::floor((total + s) / (d + s)));
    } else if (a <= 2.0 * d) {
        // A gap of minus the width stacks every copy on the last: any count fits.
        const double pitch = d + s;
        if (pitch == 0.0) {
            count = maxCount;
        } else {
            const double x = std::floor((total + s) / pitch);
            count = a <= d ? std::fabs(x) : std::fabs(x - 2.0);
        }
    } else {
        count = std::fabs(std::floor((a - 2.0 * d + total) / (d - total)));
    }
    // Tiny pitches give counts beyond any int: clamp before converting.
    if (!std::isfinite(count))
        return maxCount;
    return int(std::clamp(count, 1.0, double(maxCount)));
}

void GridArrayDialog::countsFromTotals()
{
    const float f = context.project().designUnits().distanceFactor;
    double width = ui->sbTotalWidth->value() / f;
    double height = ui->sbTotalHeight->value() / f;
    const double rowShift = ui->sbRowShift->value() / f;
    const double colShift = ui->sbColShift->value() / f;
    if (rowShift > 0)
        width -= rowShift;
    if (colShift > 0)
        height -= colShift;
    const int cols = countFromTotal(width, ui->sbColSpacing->value() / f, sourceBounds.w,
                                    ui->rbColSpaceCenters->isChecked());
    const int rows = countFromTotal(height, ui->sbRowSpacing->value() / f, sourceBounds.h,
                                    ui->rbRowSpaceCenters->isChecked());
    {
        const QSignalBlocker blockCols(ui->sbCols);
        const QSignalBlocker blockRows(ui->sbRows);
        ui->sbCols->setValue(cols);
        ui->sbRows->setValue(rows);
    }
    // The typed totals stay as typed.
    syncTotals = false;
    rebuild();
    syncTotals = true;
}

void GridArrayDialog::switchColumnSpacingMode(bool centres)
{
    if (int(centres) == colCentersMode)
        return;
    colCentersMode = int(centres);
    // The pitch is the gap plus the width: the copies stay where they are.
    const double width = double(sourceBounds.w) * context.project().designUnits().distanceFactor;
    updating = true;
    ui->sbColSpacing->setValue(ui->sbColSpacing->value() + (centres ? width : -width));
    updating = false;
    rebuild();
}

void GridArrayDialog::switchRowSpacingMode(bool centres)
{
    if (int(centres) == rowCentersMode)
        return;
    rowCentersMode = int(centres);
    const double height = double(sourceBounds.h) * context.project().designUnits().distanceFactor;
    updating = true;
    ui->sbRowSpacing->setValue(ui->sbRowSpacing->value() + (centres ? height : -height));
    updating = false;
    rebuild();
}

void GridArrayDialog::toggleVirtual()
{
    const bool checked = ui->cbVirtualArray->isChecked();
    ui->cbGroupResults->setEnabled(!checked);
    ui->cbSelectResults->setEnabled(!checked);
    ui->wdg_CopyOpsHolder->setVisible(copyOpsAvailable && !checked);
    if (shownArray) {
        // Its cells vanish while the plain copies show.
        shownArray->params.numCols = 1;
        shownArray->params.numRows = 1;
        shownArray->NotifyDependents();
        shownArray->Regenerate(true);
    }
    clearCopies();
    initialise(false);
    rebuild();
}

void GridArrayDialog::clearCopies()
{
    if (virtualMode) {
        if (shownArray)
            shownArray->params.clearCopies(&links);
        return;
    }
    ProjectDocument* document = context.document();
    if (document)
        for (Shape* copy : std::as_const(ownArray.copies))
            if (document->ContainsShape(copy))
                document->RemoveShape(copy, true);
    ownArray.clearCopies(&links);
}

QList<Shape*> GridArrayDialog::takeCopies()
{
    ProjectDocument* document = context.document();
    if (document)
        for (Shape* copy : std::as_const(ownArray.copies))
            if (document->ContainsShape(copy))
                document->RemoveShape(copy, true);
    return std::exchange(ownArray.copies, {});
}

ArrayShape* GridArrayDialog::releaseArray(bool remove)
{
    ArrayShape* array = std::exchange(shownArray, nullptr);
    if (!array || !remove)
        return array;
    array->DetachSources();
    if (ProjectDocument* document = context.document(); document && document->ContainsShape(array))
        document->RemoveShape(array, false);
    return array;
}

void GridArrayDialog::discardPreviewArray()
{
    if (!editing)
        delete releaseArray(true);
}

void GridArrayDialog::dropPreviewArray()
{
    clearCopies();
    discardPreviewArray();
}

void GridArrayDialog::accept()
{
    if (virtualMode && ui->sbCols->value() == 1 && ui->sbRows->value() == 1) {
        const QString text = editing
            ? tr("A virtual array cannot be of 1x1 size.\nIf you continue, the virtual array will be removed.\nAre "
                 "you sure you want to continue?\nClick Yes to continue and remove.\nClick No to return and alter "
                 "the size.")
            : tr("A virtual array cannot be of 1x1 size.\nIf you continue, no virtual array will be created.\nAre "
                 "you sure you want to continue?\nClick Yes to cancel array creation.\nClick No to return and "
                 "alter the size.");
        if (!showWarningMessage(tr("Invalid virtual array size"), text, true, false))
            return;
    }
    if (Preferences* prefs = context.preferences()) {
        const float f = context.project().designUnits().distanceFactor;
        prefs->GridArray_XSpace = float(ui->sbColSpacing->value()) / f;
        prefs->GridArray_YSpace = float(ui->sbRowSpacing->value()) / f;
        prefs->GridArray_XReverse = ui->cbColReverse->isChecked();
        prefs->GridArray_YReverse = ui->cbRowReverse->isChecked();
        prefs->GridArray_BetweenCentersX = ui->rbColSpaceCenters->isChecked();
        prefs->GridArray_BetweenCentersY = ui->rbRowSpaceCenters->isChecked();
        prefs->GridArray_CreateVirtual = ui->cbVirtualArray->isChecked();
        prefs->GridArray_XShiftByHalf = ui->cbColShiftHalf->isChecked();
        prefs->GridArray_YShiftByHalf = ui->cbRowShiftHalf->isChecked();
        prefs->GridArray_RandomOrientation = ui->cbRandomOrientation->isChecked();
        prefs->GridArray_RandomSeed = ui->sbRandomSeed->value();
        if (!editing) {
            prefs->GridArray_SelectResults = ui->cbSelectResults->isChecked();
            prefs->GridArray_GroupResults = ui->cbGroupResults->isChecked();
        }
    }
    context.savePreferences();
    QDialog::accept();
}

void GridArrayDialog::on_GridArrayDialog_accepted() {}
void GridArrayDialog::on_sbCols_valueChanged(int) { rebuild(); }
void GridArrayDialog::on_sbColSpacing_valueChanged(double) { rebuild(); }
void GridArrayDialog::on_sbRows_valueChanged(int) { rebuild(); }
void GridArrayDialog::on_sbRowSpacing_valueChanged(double) { rebuild(); }
void GridArrayDialog::on_sbColShift_valueChanged(double) { rebuild(); }
void GridArrayDialog::on_sbRowShift_valueChanged(double) { rebuild(); }
void GridArrayDialog::on_cbColReverse_clicked() { rebuild(); }
void GridArrayDialog::on_cbColMirrorAltsX_clicked() { rebuild(); }
void GridArrayDialog::on_cbColMirrorAltsY_clicked() { rebuild(); }
void GridArrayDialog::on_cbRowReverse_clicked() { rebuild(); }
void GridArrayDialog::on_cbRowMirrorAltsX_clicked() { rebuild(); }
void GridArrayDialog::on_cbRowMirrorAltsY_clicked() { rebuild(); }
void GridArrayDialog::on_sbVariableInc_valueChanged(int) { rebuild(); }
void GridArrayDialog::on_cbCopyOperations_clicked() { rebuild(); }
void GridArrayDialog::on_sbRandomSeed_valueChanged(int) { rebuild(); }
void GridArrayDialog::on_sbTotalWidth_valueChanged(double) { countsFromTotals(); }
void GridArrayDialog::on_sbTotalHeight_valueChanged(double) { countsFromTotals(); }
void GridArrayDialog::on_rbColSpaceCenters_clicked(bool checked) { switchColumnSpacingMode(checked); }
void GridArrayDialog::on_rbColSpaceEdges_clicked(bool checked) { switchColumnSpacingMode(!checked); }
void GridArrayDialog::on_rbRowSpaceCenters_clicked(bool checked) { switchRowSpacingMode(checked); }
void GridArrayDialog::on_rbRowSpaceEdges_clicked(bool checked) { switchRowSpacingMode(!checked); }
void GridArrayDialog::on_cbVirtualArray_clicked() { toggleVirtual(); }

void GridArrayDialog::on_cbIncVariableText_clicked(bool checked)
{
    ui->sbVariableInc->setEnabled(checked);
    rebuild();
}

void GridArrayDialog::on_cbColShiftHalf_stateChanged(int state)
{
    ui->sbColShift->setEnabled(state != Qt::Checked);
    rebuild();
}

void GridArrayDialog::on_cbRowShiftHalf_stateChanged(int state)
{
    ui->sbRowShift->setEnabled(state != Qt::Checked);
    rebuild();
}

void GridArrayDialog::on_cbRandomOrientation_stateChanged(int state)
{
    ui->sbRandomSeed->setEnabled(state == Qt::Checked);
    rebuild();
}
