#include "shapedialogs/OffsetDialog.h"

#include "ui_OffsetDialog.h"

#include "canvas/EditWindow.h"
#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "prefs/Preferences.h"
#include "widgets/QNumEntry.h"

#include "base/DisplayUnits.h"
#include "base/UserQuestions.h"
#include "document/ProjectDocument.h"
#include "shapeops/PathOffsetter.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "undo/UndoSelection.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The overlap test flattens curves to a thirty-second of a millimetre.
constexpr float overlapTolerance = 1.0f / 32.0f;

// The paths of a world-coordinate copy: the path itself or a group's children.
void collectPaths(Shape* shape, QList<PathShape*>& out)
{
    if (auto* path = dynamic_cast<PathShape*>(shape)) {
        out.append(path);
        return;
    }
    if (auto* group = dynamic_cast<GroupShape*>(shape))
        for (MinNode* node = group->children.head; node; node = node->next)
            collectPaths(static_cast<Shape*>(node), out);
}

} // namespace

OffsetDialog::OffsetDialog(AppContext& context, QWidget* parent)
    : QDialog(parent), context(context), ui(std::make_unique<Ui::OffsetDialog>()),
      offsetter(std::make_unique<PathOffsetter>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->sbDistance->setRange(0.0f, 1000.0f, 1.0f, 2, QNumEntry::Millimetres);
    ui->sbDistance->setRange(0.0f, 40.0f, 0.0625f, 4, QNumEntry::Inches);
    loadSettings();
    busy = false;
    QTimer::singleShot(10, this, &OffsetDialog::Preview);
    overlaps = outlinesCross(context.selection().list.shapes);
    if (overlaps)
        showWarningMessage(tr("Intersecting Shapes Detected"),
                           tr("Some of the selected shapes overlap!\n\nOffsets will be applied to each shape "
                              "individually, which may produce unexpected results. \n\nConsider using Boolean "
                              "operations to combine overlapping shapes before offsetting."),
                           false, false);
}

OffsetDialog::~OffsetDialog()
{
    removePreview();
}

void OffsetDialog::loadSettings()
{
    const Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    // A stored number outside 0 to 2 leaves the form's choice checked.
    const QList<QRadioButton*> directions{ui->rbOutward, ui->rbInward, ui->rbBoth};
    const QList<QRadioButton*> corners{ui->rbRoundCorner, ui->rbSquareCorner, ui->rbMiteredCorner};
    for (int i = 0; i < 3; ++i) {
        if (prefs->OffsetDirection == i)
            directions[i]->setChecked(true);
        if (prefs->OffsetCorners == i)
            corners[i]->setChecked(true);
    }
    ui->cbOuterOnly->setChecked(prefs->OffsetOuterOnly);
    ui->cbSelectResult->setChecked(prefs->OffsetSelectOutput);
    ui->cbDeleteOriginal->setChecked(prefs->OffsetDeleteOriginals);
    ui->cbOptimize->setChecked(prefs->OffsetOptimizeOutput);
    ui->sbDistance->setUnits(context.project().designUnits().isMetric() ? QNumEntry::Millimetres : QNumEntry::Inches);
    ui->sbDistance->setValueInUnits(prefs->OffsetDistance, QNumEntry::Millimetres);
}

int OffsetDialog::direction() const
{
    return ui->rbInward->isChecked() ? Inward : ui->rbBoth->isChecked() ? BothWays : Outward;
}

int OffsetDialog::cornerStyle() const
{
    return ui->rbSquareCorner->isChecked() ? 1 : ui->rbMiteredCorner->isChecked() ? 2 : 0;
}

QList<Shape*> OffsetDialog::previewShapes() const
{
    QList<Shape*> out;
    for (Shape* s : {preview, preview2})
        if (s)
            out.append(s);
    return out;
}

void OffsetDialog::removePreview()
{
    ProjectDocument* document = context.document();
    for (Shape** s : {&preview, &preview2}) {
        if (!*s)
            continue;
        if (document)
            document->RemoveShape(*s, true);
        delete *s;
        *s = nullptr;
    }
}

Shape* OffsetDialog::computePreview()
{
    // The preview flattens coarsely and skips the curve fitter: it only shows.
    if (overlaps)
        offsetter->computeEach(true, false);
    else
        offsetter->compute(true, false);
    Shape* result = std::exchange(offsetter->result, nullptr);
    if (result && context.document())
        context.document()->AddShape(result, true);
    return result;
}

void OffsetDialog::Preview()
{
    if (busy)
        return;
    busy = true;
    removePreview();
    const float distance = ui->sbDistance->valueInUnits(QNumEntry::Millimetres, false);
    offsetter->distance = direction() == Inward ? -distance : distance;
    bothWays = direction() == BothWays;
    offsetter->cornerStyle = cornerStyle();
    if (offsetter->inputShapes.isEmpty())
        offsetter->inputShapes = context.selection().list.shapes;
    offsetter->outerOnly = ui->cbOuterOnly->isChecked();
    if (bothWays)
        offsetter->distance = -distance; // the inward ring first, as the final step makes them
    preview = computePreview();
    if (bothWays) {
        offsetter->distance = distance;
        // Outer-only applies to the inward ring alone.
        offsetter->outerOnly = false;
        preview2 = computePreview();
    }
    busy = false;
    if (EditWindow* view = context.canvas())
        view->update();
}

void OffsetDialog::saveSettings()
{
    removePreview();
    Preferences* prefs = context.preferences();
    if (!prefs)
        return;
    prefs->OffsetDistance = ui->sbDistance->valueInUnits(QNumEntry::Millimetres, false);
    prefs->OffsetDirection = direction();
    prefs->OffsetCorners = cornerStyle();
    prefs->OffsetOuterOnly = ui->cbOuterOnly->isChecked();
    prefs->OffsetSelectOutput = ui->cbSelectResult->isChecked();
    prefs->OffsetDeleteOriginals = ui->cbDeleteOriginal->isChecked();
    prefs->OffsetOptimizeOutput = ui->cbOptimize->isChecked();
}

bool OffsetDialog::outlinesCross(const QList<Shape*>& shapes)
{
    std::vector<std::unique_ptr<Shape>> copies;
    QList<PathShape*> paths;
    for (Shape* shape : shapes) {
        Shape* copy = makePathCopy(shape, overlapTolerance);
        if (!copy)
            continue;
        copies.emplace_back(copy);
        collectPaths(copy, paths);
    }
    if (paths.size() < 2)
        return false;
    QList<Rect2> bounds;
    std::sort(paths.begin(), paths.end(), [](PathShape* a, PathShape* b) { return a->Bounds().x < b->Bounds().x; });
    for (PathShape* p : std::as_const(paths))
        bounds.append(p->Bounds());
    for (qsizetype i = 0; i < paths.size(); ++i)
        for (qsizetype j = i + 1; j < paths.size() && bounds[j].x <= bounds[i].x + bounds[i].w; ++j)
            if (paths[i]->CrossesPath(*paths[j]))
                return true;
    return false;
}

void OffsetDialog::on_sbDistance_textChanged(const QString&)
{
    Preview();
}

void OffsetDialog::on_sbDistance_editingFinished()
{
    if (busy)
        return;
    // Leaving the box without a change keeps the preview.
    const float distance = ui->sbDistance->valueInUnits(QNumEntry::Millimetres, false);
    if (std::fabs(std::fabs(offsetter->distance) - distance) < 1e-4f)
        return;
    Preview();
}

void OffsetDialog::on_rbOutward_clicked() { Preview(); }
void OffsetDialog::on_rbInward_clicked() { Preview(); }
void OffsetDialog::on_rbBoth_clicked() { Preview(); }
void OffsetDialog::on_rbRoundCorner_clicked() { Preview(); }
void OffsetDialog::on_rbSquareCorner_clicked() { Preview(); }
void OffsetDialog::on_rbMiteredCorner_clicked() { Preview(); }
void OffsetDialog::on_cbOuterOnly_clicked() { Preview(); }
