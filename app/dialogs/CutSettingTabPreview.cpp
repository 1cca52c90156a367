#include "dialogs/CutSettingTabPreview.h"

#include "base/DisplayUnits.h"
#include "cutsettings/CutSetting.h"
#include "document/ProjectDocument.h"
#include "messages/MessageBoxes.h"
#include "shapes/Shape.h"
#include "shapes/ShapeTabState.h"
#include "undo/UndoChangeTabs.h"
#include "widgets/UnitSpinBoxes.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>

namespace {
constexpr double maxTabSpacing = 2000.0;
constexpr int spacingDecimals = 2;

QString trTabs(const char* text)
{
    return QCoreApplication::translate("CutSettingEdit", text);
}
} // namespace

CutSettingTabPreview::CutSettingTabPreview(QWidget* dialogWidget, const DisplayUnits& displayUnits,
                                           QWidget* shownOn)
    : dialog(dialogWidget)
    , units(displayUnits)
    , canvas(shownOn)
{
}

void CutSettingTabPreview::repaint() const
{
    if (canvas)
        canvas->update();
}

// A preview dropped without an answer (the dialog destroyed while open)
// leaves the shapes as it found them.
CutSettingTabPreview::~CutSettingTabPreview()
{
    undoLiveSteps();
}

void CutSettingTabPreview::setLiveLayers(const QList<CutSetting*>& layers, ProjectDocument* liveDocument)
{
    live = layers;
    document = liveDocument;
    currentRow = 0;
}

bool CutSettingTabPreview::ask(QuestionKind kind, const QString& title, const QString& text) const
{
    if (questionHandler)
        return questionHandler(kind, title, text);
    return kind == QuestionKind::Warning ? showWarningMessage(title, text, true, false, dialog)
                                         : showQuestionMessage(title, text, true, false, dialog);
}

CutSetting* CutSettingTabPreview::current() const
{
    return currentRow >= 0 && currentRow < live.size() ? live.at(currentRow) : nullptr;
}

QList<Shape*> CutSettingTabPreview::currentShapes() const
{
    const CutSetting* layer = current();
    return layer && document ? document->ShapesOnLayer(layer->layer) : QList<Shape*>();
}

void CutSettingTabPreview::shapesChanged() const
{
    if (const CutSetting* layer = current(); layer && document)
        document->MarkLayerShapesDirty(layer->layer);
    repaint();
}

double CutSettingTabPreview::toMillimetres(double shown) const
{
    return shown / units.distanceFactor;
}

void CutSettingTabPreview::update(const TabParams& shown, bool lineWithTabs)
{
    for (int row = 0; row < live.size(); ++row) {
        CutSetting* layer = live.at(row);
        if (row == currentRow && lineWithTabs) {
            layer->CommitTabs(true);
            // The preview shows what the editor shows, not what is stored.
            const bool enabled = layer->appliedTabs.tabsEnabled;
            layer->appliedTabs = shown;
            layer->appliedTabs.tabsEnabled = enabled;
        } else {
            layer->ResetAppliedTabs();
        }
    }
}

void CutSettingTabPreview::sizeChanged(double shownSize)
{
    if (updating)
        return;
    if (CutSetting* layer = current())
        layer->appliedTabs.tabSize = float(toMillimetres(shownSize));
    updateLimits();
    repaint();
}

void CutSettingTabPreview::spacingChanged(double shownSpacing)
{
    if (updating)
        return;
    if (CutSetting* layer = current())
        layer->appliedTabs.tabSpacing = float(toMillimetres(shownSpacing));
    for (Shape* shape : currentShapes())
        shape->MarkDirty();
    repaint();
}

void CutSettingTabPreview::countChanged(int count)
{
    if (updating)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    if (controls.limitMax->isChecked() && controls.countMax->value() < count)
        controls.countMax->setValue(count);
    updating = wasUpdating;
    if (CutSetting* layer = current()) {
        layer->appliedTabs.tabCount = count;
        layer->appliedTabs.tabCountMax = controls.countMax->value();
    }
    shapesChanged();
}

void CutSettingTabPreview::countMaxChanged(int countMax)
{
    if (updating)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    if (controls.count->value() > countMax)
        controls.count->setValue(countMax);
    updating = wasUpdating;
    if (CutSetting* layer = current()) {
        layer->appliedTabs.tabCountMax = countMax;
        layer->appliedTabs.tabCount = controls.count->value();
    }
    shapesChanged();
}

void CutSettingTabPreview::limitMaxClicked(bool on)
{
    if (updating)
        return;
    const bool wasUpdating = std::exchange(updating, true);
    if (on && controls.count->value() >= controls.countMax->value())
        controls.countMax->setValue(controls.count->value());
    updating = wasUpdating;
    if (CutSetting* layer = current()) {
        layer->appliedTabs.limitMaxTabs = on;
        layer->appliedTabs.tabCountMax = controls.countMax->value();
    }
    updateUi();
    shapesChanged();
}

void CutSettingTabPreview::typeChanged()
{
    if (updating)
        return;
    if (CutSetting* layer = current()) {
        TabParams& applied = layer->appliedTabs;
        applied.skipInnerTabs = controls.skipInner->isChecked();
        applied.tabsUseSpacing = controls.useSpacing->isChecked();
        applied.tabCount = controls.count->value();
        applied.tabCountMax = controls.countMax->value();
        applied.tabSpacing = float(toMillimetres(controls.spacing->value()));
        controls.limitMax->setChecked(applied.limitMaxTabs);
    }
    for (Shape* shape : currentShapes())
        shape->MarkDirty();
    updateUi();
    repaint();
}

void CutSettingTabPreview::checkManual()
{
    const QSignalBlocker manualBlocker(controls.manual);
    const QSignalBlocker autoBlocker(controls.automatic);
    controls.manual->setChecked(true);
    controls.automatic->setChecked(false);
}

void CutSettingTabPreview::generationChanged(bool enabled, bool manual, bool reset)
{
    const QList<Shape*> shapes = currentShapes();
    if (!manual) {
        if (!updating) {
            for (Shape* shape : shapes) {
                if (!hasManualTabs(shape) || shape->CurrentTabs(false, true).isEmpty())
                    continue;
                if (!ask(QuestionKind::Warning, trTabs("Switch to Automatic Tabs"),
                         trTabs("You already have manually placed tabs. Switching to automatic will remove "
                                "them. Are you sure?"))) {
                    checkManual();
                    return;
                }
                break;
            }
        }
        typeChanged();
    }
    if (!updating) {
        if (reset) {
            checkManual();
        } else if (CutSetting* layer = current()) {
            layer->appliedTabs.tabsEnabled = enabled;
            layer->appliedTabs.manualTabs = manual;
            auto step = std::make_unique<UndoChangeTabType>(shapes, !manual);
            if (step->changesSomething())
                steps.push_back(std::move(step));
        }
    }
    updateUi();
    repaint();
}

void CutSettingTabPreview::groupClicked(bool tabsEnabled)
{
    if (CutSetting* layer = current())
        layer->appliedTabs.tabsEnabled = tabsEnabled;
    updateUi();
    generationChanged(tabsEnabled, controls.manual->isChecked(), false);
}

bool CutSettingTabPreview::clearTabs()
{
    const QList<Shape*> shapes = currentShapes();
    const bool anyTabs = std::any_of(shapes.cbegin(), shapes.cend(),
                                     [](Shape* shape) { return !shape->activeTabs().isEmpty(); });
    if (!anyTabs)
        return true;
    if (!ask(QuestionKind::Warning, trTabs("Clear All Tabs"),
             trTabs("This will clear all existing tabs on this layer. Are you sure?")))
        return false;
    current()->appliedTabs.manualTabs = true;
    for (Shape* shape : shapes)
        steps.push_back(std::make_unique<UndoChangeTabs>(shape, UndoChangeTabs::RemoveAllTabs, Point2(), false));
    if (!updating) {
        checkManual();
        updateUi();
        repaint();
    }
    return true;
}

void CutSettingTabPreview::updateUi()
{
    if (!controls.group->isChecked())
        return;
    const bool manual = controls.manual->isChecked();
    const bool spacing = controls.useSpacing->isChecked();
    controls.spacing->setEnabled(!manual && spacing);
    for (QWidget* widget : {static_cast<QWidget*>(controls.count), static_cast<QWidget*>(controls.useSpacing),
                            static_cast<QWidget*>(controls.useCount), static_cast<QWidget*>(controls.skipInner)})
        widget->setEnabled(!manual);
    controls.limitMax->setEnabled(!manual && spacing);
    controls.countMax->setEnabled(!manual && spacing && controls.limitMax->isChecked());
    controls.minTabsLabel->setText(spacing ? trTabs("Min Tabs") : trTabs("Tab Count"));
}

// The spacing starts 1 mm above the tab size in every display unit.
void CutSettingTabPreview::updateLimits()
{
    const double factor = units.distanceFactor;
    const double lowest = toMillimetres(controls.size->value()) + 1.0;
    setSpinBoxRange(controls.spacing, lowest * factor, maxTabSpacing * factor, factor,
                    DisplayUnits::decimalsFor(spacingDecimals, float(factor)));
}

void CutSettingTabPreview::undoLiveSteps()
{
    for (auto step = steps.rbegin(); step != steps.rend(); ++step)
        (*step)->undo();
    steps.clear();
}

LiveTabSteps CutSettingTabPreview::takeLiveSteps()
{
    return std::exchange(steps, {});
}
