#include "layers/LayerPanel.h"

#include "commands/CommandTable.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"
#include "canvas/EditWindow.h"
#include "context/WindowTr.h"
#include "dialogs/CutSettingEditorBase.h"
#include "dialogs/CutSettingEditorChoice.h"
#include "layers/CutListView.h"
#include "layers/CutSettingTreeItem.h"
#include "layers/LayerAssignment.h"
#include "layers/LayerEditApply.h"
#include "layers/LayerOrder.h"
#include "layers/LayerPalette.h"
#include "document/LayerUse.h"
#include "layers/PaletteFile.h"
#include "messages/MessageBoxes.h"
#include "prefs/Preferences.h"
#include "theme/SettingsFolder.h"
#include "widgets/QDragTreeWidget.h"
#include "widgets/QNumEntry.h"

#include "base/SeamRegistry.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingFields.h"
#include "cutsettings/DifferingFields.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapes/GroupShape.h"
#include "undo/UndoChangeCutPriority.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoNode.h"
#include "undo/UndoPaletteLayer.h"
#include "undo/UndoReplaceCutSetting.h"
#include "undo/UndoSelection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

#include <variant>

namespace {

// The move buttons act a moment later, after the click has been handled.
constexpr int priorityMoveDelayMs = 10;

bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

// The form's action of a palette slot: "actionCut_0" to "actionCut_29", then
// the tool layers "actionToolCut_1" and "actionToolCut_2".
QString paletteActionName(int slot)
{
    return slot < firstToolSlot ? QStringLiteral("actionCut_%1").arg(slot)
                                : QStringLiteral("actionToolCut_%1").arg(slot - firstToolSlot + 1);
}

// The shapes' layer when every one of them shares it; null for none or two.
const CutSetting* commonGroupLayer(GroupShape* group, bool& conflict)
{
    const CutSetting* common = nullptr;
    for (MinNode* n = group->children.head; n && !conflict; n = n->next) {
        auto* child = static_cast<Shape*>(n);
        const CutSetting* layer = child->GetType() == ShapeKind::Group
                                      ? commonGroupLayer(static_cast<GroupShape*>(child), conflict)
                                      : child->cutSetting;
        if (!layer)
            continue;
        if (common && common != layer)
            conflict = true;
        common = layer;
    }
    return conflict ? nullptr : common;
}

} // namespace

LayerPanel::LayerPanel(AppContext& context, const LayerPanelWidgets& widgets, const bool* initializing)
    : context(context), w(widgets)
{
    question = [this](const QString& title, const QString& text) {
        return showWarningMessage(title, text, true, false, this->context.dialogParent());
    };
    createCutList();
    createQuickCuts(widgets.quick, initializing);
    connectList();
    connectQuickCuts();
    connectCommands();
    quickCuts->subLayerIndex = 0;
    applyDevice(); // no device yet; device selection repeats it for each machine
    followProject();
    emit context.project().selectedLayerChanged();
}

LayerPanel::~LayerPanel()
{
    setUndoPaletteLayerSetter({});
}

void LayerPanel::createCutList()
{
    const QList<LayerRecord*>& records = layerColors();
    QList<QColor> colours;
    for (const LayerRecord* record : records)
        colours.append(record->color);
    colours = readPaletteFile(QDir(settingsFolder()).filePath(QStringLiteral("palette.json")), colours);
    for (int i = 0; i < records.size(); ++i)
        records[i]->color = colours[i];
    palette = std::make_unique<LayerPalette>(w.tbCutPalette);
    const Preferences* preferences = context.preferences();
    palette->setUp(!preferences || preferences->ShowPaletteLabels);
    setUndoPaletteLayerSetter([this](int index) { setCurrentLayerIndex(index); });
    cutList = std::make_unique<CutListView>(context, w.tvCutSettings,
                                            [this](int index) { return palette->swatch(index); });
    cutList->setUp();
    setCommandEnabled(formAction("actionSelect_layer_vectors"), false);
    setCommandEnabled(formAction("actionFlash_layer_shapes"), false);
}

void LayerPanel::createQuickCuts(const QuickCutWidgets& quick, const bool* initializing)
{
    quickCuts =
        std::make_unique<QuickCutSettings>(context, quick, [this] { return selectedCutSetting(); }, initializing);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             quick.sbSpeed, quick.sbMinPower, quick.sbMaxPower, quick.sbNumberOfPasses, quick.sbFrequency,
             quick.sbQPulseWidth, quick.sbMaterialHeight, quick.sbSupportHeight})
        box->setKeyboardTracking(false); // one undo step per entered value, not per key
}

void LayerPanel::connectList()
{
    QDragTreeWidget* tree = w.tvCutSettings;
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &LayerPanel::listSelectionChanged);
    connect(tree, &QDragTreeWidget::itemMoved, this, [this](int, int to) { layerMoved(to); });
    connect(tree, &QTreeWidget::itemClicked, this, &LayerPanel::rowClicked);
    connect(tree, &QAbstractItemView::doubleClicked, this, &LayerPanel::editLayers);
    connect(tree, &QWidget::customContextMenuRequested, this, &LayerPanel::showRowMenu);
    connect(tree->header(), &QHeaderView::customContextMenuRequested, this, &LayerPanel::showHeaderMenu);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w.pbIncPriority, &QAbstractButton::clicked, this, &LayerPanel::moveSelectedLayerLater);
    connect(w.pbDecPriority, &QAbstractButton::clicked, this, &LayerPanel::moveSelectedLayerEarlier);
    connect(w.pbCopyCut, &QAbstractButton::clicked, this, &LayerPanel::copyLayerSettings);
    connect(w.pbPasteCut, &QAbstractButton::clicked, this, &LayerPanel::pasteLayerSettings);
    connect(w.pbDeleteLayer, &QAbstractButton::clicked, this, &LayerPanel::deleteSelectedLayer);
    connect(w.pbUnlinkLayer, &QAbstractButton::clicked, this, &LayerPanel::unlinkSelectedLayer);
}

void LayerPanel::connectQuickCuts()
{
    const QuickCutWidgets& q = w.quick;
    QuickCutSettings* quick = quickCuts.get();
    connect(q.tabCuts, &QTabBar::currentChanged, this, [this](int index) {
        quickCuts->tabChanged(index, context.machine().driver(), context.currentDevice());
    });
    connect(q.tabCuts, &QTabBar::tabMoved, this, [quick](int from, int to) { quick->tabMoved(from, to); });
    connect(q.rbLaser1, &QAbstractButton::clicked, this, [quick](bool checked) { quick->laserClicked(false, checked); });
    connect(q.rbLaser2, &QAbstractButton::clicked, this, [quick](bool checked) { quick->laserClicked(true, checked); });
    connect(q.cbLaserEnabled, &QCheckBox::stateChanged, this,
            [this](int state) { quickCuts->laserEnabledChanged(state, context.currentDevice()); });
    // Each box writes when a value is entered and when it is stepped.
    const auto both = [this](QDoubleSpinBox* box, const std::function<void()>& edited) {
        connect(box, &QAbstractSpinBox::editingFinished, this, edited);
        connect(box, &QDoubleSpinBox::valueChanged, this, edited);
    };
    both(q.sbSpeed, [quick] { quick->speedEdited(); });
    connect(q.sbMinPower, &QAbstractSpinBox::editingFinished, this, [quick] { quick->minPowerEdited(true); });
    connect(q.sbMinPower, &QDoubleSpinBox::valueChanged, this, [quick] { quick->minPowerEdited(false); });
    connect(q.sbMaxPower, &QAbstractSpinBox::editingFinished, this, [quick] { quick->maxPowerEdited(true); });
    connect(q.sbMaxPower, &QDoubleSpinBox::valueChanged, this, [quick] { quick->maxPowerEdited(false); });
    connect(q.sbInterval, &QAbstractSpinBox::editingFinished, this, [quick] { quick->intervalEdited(); });
    connect(q.sbNumberOfPasses, &QAbstractSpinBox::editingFinished, this, [quick] { quick->passesEdited(); });
    connect(q.sbNumberOfPasses, &QSpinBox::valueChanged, this, [quick] { quick->passesEdited(); });
    both(q.sbFrequency, [quick] { quick->frequencyEdited(); });
    both(q.sbQPulseWidth, [quick] { quick->pulseWidthEdited(); });
    both(q.sbMaterialHeight, [quick] { quick->materialHeightEdited(); });
    both(q.sbSupportHeight, [quick] { quick->supportHeightEdited(); });
}

void LayerPanel::connectCommands()
{
    const auto command = [this](const QString& name, const std::function<void()>& run) {
        if (QAction* action = formAction(name)) {
            connect(action, &QAction::triggered, this, run);
            commandActions.insert(action);
        }
    };
    for (int slot = 0; slot < layerPaletteSize; ++slot)
        command(paletteActionName(slot), [this, slot] { assignSelectionToLayer(slot); });
    command("actionEnable_all_cut_layers", [this] { setAllLayersOutput(true, -1); });
    command("actionDisable_all_cut_layers", [this] { setAllLayersOutput(false, -1); });
    command("actionInvert_enabled_cut_layers",
            [this] { toggleEachLayer(windowTr("Invert enabled cut layers"), CutField_DoOutput, false); });
    command("actionShow_all_cut_layers", [this] { setAllLayersHidden(false, -1); });
    command("actionHide_all_cut_layers", [this] { setAllLayersHidden(true, -1); });
    command("actionInvert_visible_cut_layers",
            [this] { toggleEachLayer(windowTr("Invert visible cut layers"), CutField_Hide, true); });
    command("actionEnable_all_air", [this] { setAllLayersAir(windowTr("Enable all air assist"), true); });
    command("actionDisable_all_air", [this] { setAllLayersAir(windowTr("Disable all air assist"), false); });
    command("actionInvert_all_air",
            [this] { toggleEachLayer(windowTr("Invert all air assist"), CutField_RunBlower, false); });
    command("actionSort_Cuts_Last", [this] {
        if (std::unique_ptr<UndoNode> sort = sortCutsLastCommand())
            context.undo().push(sort.release());
    });
    command("actionMove_Selected_Layer_Down", [this] { moveSelectedLayerLater(); });
    command("actionMove_Selected_Layer_Up", [this] { moveSelectedLayerEarlier(); });
    command("actionSelect_layer_vectors", [this] { selectLayerVectors(); });
    command("actionFlash_layer_shapes", [this] { flashSelectedLayer(); });
}

QAction* LayerPanel::formAction(const QString& name) const
{
    QAction* action = w.actionOwner ? w.actionOwner->findChild<QAction*>(name) : nullptr;
    Q_ASSERT_X(action, "LayerPanel", qPrintable(name));
    return action;
}

bool LayerPanel::ask(const QString& title, const QString& text)
{
    return question ? question(title, text) : false;
}

QStringList LayerPanel::emptyHooks() const
{
    return hookGaps("LayerPanel", {{"question", bool(question)}});
}

void LayerPanel::followProject()
{
    ProjectSession* project = &context.project();
    connect(project, &ProjectSession::layerListChanged, this, &LayerPanel::updateCutList);
    connect(project, &ProjectSession::layerSelectionChanged, this, [this] {
        CutSetting* selected = selectedCutSetting();
        updateCutListItem(selected);
        setCommandEnabled(formAction("actionSelect_layer_vectors"), selected != nullptr);
        setCommandEnabled(formAction("actionFlash_layer_shapes"), selected != nullptr);
    });
    connect(project, &ProjectSession::cutSettingChanged, this, &LayerPanel::followCutSetting);
    connect(project, &ProjectSession::selectLayerVectorsRequested, this, &LayerPanel::selectLayerVectors);
    connect(project, &ProjectSession::selectionChanged, this, &LayerPanel::updateCutTypeFromSelection);
    connect(project, &ProjectSession::projectReplaced, this, [this] {
        updateCutList();
        selectFirstUsedCutSetting();
        // Float noise in the stored height leaves the box as it is.
        quickCuts->showMaterialHeight(context.document() ? 0.00001 : 0.0);
    });
    connect(project, &ProjectSession::materialHeightChanged, this, [this] { quickCuts->showMaterialHeight(0.0); });
}

CutSetting* LayerPanel::selectedCutSetting() const
{
    return cutList ? cutList->selectedSetting() : nullptr;
}

void LayerPanel::setCurrentLayerIndex(int index)
{
    palette->setCurrentLayerIndex(index);
}

void LayerPanel::updateCutList()
{
    verifyLayerUse(context.document());
    updateCutListIconSize();
    const bool selected = cutList->rebuild(context.machine().driver());
    quickCuts->subLayerIndex = 0;
    redrawQuickCutSettings();
    if (!selected)
        emit context.project().selectedLayerChanged();
}

void LayerPanel::updateCutListItem(CutSetting* setting)
{
    if (quickCuts->tabMoving || !cutList->refreshRow(setting, context.machine().driver()))
        return;
    if (setting && !setting->IsImage() && !setting->IsTool())
        updatePaletteToolTip(layerTableIndex(setting));
    redrawQuickCutSettings();
    emit context.project().selectedLayerChanged();
}

void LayerPanel::followCutSetting(CutSetting* setting)
{
    // Left alone while the interval box records its own edit.
    if (!quickCuts->intervalEditing)
        updateCutListItem(setting);
}

void LayerPanel::resetCutList()
{
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()})
        for (CutSetting* layer : *table)
            layer->useCount = 0;
    updateCutList();
}

void LayerPanel::selectFirstUsedCutSetting()
{
    if (QTreeWidgetItem* first = w.tvCutSettings->topLevelItem(0))
        first->setSelected(true);
}

void LayerPanel::updateCutTypeFromSelection()
{
    const CutSetting* found = nullptr;
    for (Shape* shape : context.selection().list.shapes) {
        bool conflict = false;
        const CutSetting* layer = shape->GetType() == ShapeKind::Group
                                      ? commonGroupLayer(static_cast<GroupShape*>(shape), conflict)
                                      : shape->cutSetting;
        if (conflict || (found && layer && layer != found))
            return;
        if (layer)
            found = layer;
    }
    if (found)
        cutList->selectLayer(found);
}

void LayerPanel::applyDevice()
{
    Protocol* driver = context.machine().driver();
    const bool galvo = driver && driver->IsGalvo();
    cutList->setAirColumnShown(!galvo);
    quickCuts->applyDevice(galvo);
    const bool pulseWidth = galvo && driver->SupportsPulseWidth();
    for (QWidget* widget : {w.lblFrequency, static_cast<QWidget*>(w.quick.sbFrequency)})
        widget->setVisible(galvo);
    for (QWidget* widget : {w.lblQPulseWidth, static_cast<QWidget*>(w.quick.sbQPulseWidth)})
        widget->setVisible(pulseWidth);
    redrawQuickCutSettings();
}

void LayerPanel::refreshPaletteIcons(bool showLabels)
{
    palette->refreshIcons(showLabels);
}

void LayerPanel::updatePaletteToolTip(int index)
{
    palette->updateToolTip(index);
}

void LayerPanel::updatePaletteToolTips()
{
    palette->updateToolTips();
}

void LayerPanel::updateCutListIconSize()
{
    cutList->updateIconSize(QFontInfo(QApplication::font()).pixelSize());
}

void LayerPanel::retranslate()
{
    cutList->retranslate();
}

void LayerPanel::assignSelectionToLayer(int index)
{
    if (palette->resetting() || index < 0)
        return;
    LayerAssignment assignment(context.undo(),
                               [this](const QString& title, const QString& text) { return ask(title, text); });
    if (!assignment.assign(index, context.selection().list.shapes)) {
        palette->restoreAfterRefusal(index);
        return;
    }
    updateCutTypeFromSelection();
}

void LayerPanel::setAllLayersOutput(bool enable, int exceptionRow)
{
    setEachLayerFlag(enable ? windowTr("Enable all cut layers") : windowTr("Disable all cut layers"),
                     &CutSetting::doOutput, CutField_DoOutput, enable, exceptionRow, false);
}

void LayerPanel::setAllLayersHidden(bool hide, int exceptionRow)
{
    setEachLayerFlag(hide ? windowTr("Hide all cut layers") : windowTr("Show all cut layers"), &CutSetting::hide,
                     CutField_Hide, hide, exceptionRow, true);
}

void LayerPanel::setEachLayerFlag(const QString& groupName, bool CutSetting::*flag, int field, bool value,
                                  int exceptionRow, bool includeTools)
{
    changeEachLayer(groupName, includeTools, [&](CutSetting& layer, int row) -> UndoNode* {
        const bool wanted = row == exceptionRow ? !value : value;
        return layer.*flag != wanted ? new UndoChangeCutSetting(&layer, field, wanted, 0) : nullptr;
    });
}

void LayerPanel::toggleEachLayer(const QString& groupName, int field, bool includeTools)
{
    changeEachLayer(groupName, includeTools, [field](CutSetting& layer, int) -> UndoNode* {
        const auto value = UndoChangeCutSetting::fieldValue(layer, field, 0);
        const bool* on = std::get_if<bool>(&value);
        return on ? new UndoChangeCutSetting(&layer, field, !*on, 0) : nullptr;
    });
}

void LayerPanel::setAllLayersAir(const QString& groupName, bool on)
{
    // The layer's own first parameter set, also while it is linked to a library entry.
    changeEachLayer(groupName, false, [on](CutSetting& layer, int) -> UndoNode* {
        return layer.ConstParams().runBlower != on ? new UndoChangeCutSetting(&layer, CutField_RunBlower, on, 0)
                                                   : nullptr;
    });
}

void LayerPanel::changeEachLayer(const QString& groupName, bool includeTools,
                                 const std::function<UndoNode*(CutSetting& layer, int row)>& change)
{
    UndoHistory& history = context.undo();
    history.beginGroup();
    history.setGroupName(groupName);
    QTreeWidget* tree = w.tvCutSettings;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(tree->topLevelItem(row));
        if (layer && (includeTools || !layer->IsTool()))
            history.push(change(*layer, row)); // null: this layer stays as it is
    }
    history.endGroup();
}

void LayerPanel::incLayerPriority()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->priority + 1 >= w.tvCutSettings->topLevelItemCount())
        return;
    context.undo().push(new UndoChangeCutPriority(layer, layer->priority + 1));
    if (QTreeWidgetItem* row = cutList->rowOf(layer))
        w.tvCutSettings->scrollToItem(row);
}

void LayerPanel::decLayerPriority()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->priority - 1 < 0)
        return;
    context.undo().push(new UndoChangeCutPriority(layer, layer->priority - 1));
    if (QTreeWidgetItem* row = cutList->rowOf(layer))
        w.tvCutSettings->scrollToItem(row);
}

void LayerPanel::moveSelectedLayerLater()
{
    QTimer::singleShot(priorityMoveDelayMs, this, &LayerPanel::incLayerPriority);
}

void LayerPanel::moveSelectedLayerEarlier()
{
    QTimer::singleShot(priorityMoveDelayMs, this, &LayerPanel::decLayerPriority);
}

void LayerPanel::layerMoved(int to)
{
    CutSetting* layer = rowSetting(w.tvCutSettings->topLevelItem(to));
    if (layer && layer->priority != to)
        context.undo().push(new UndoChangeCutPriority(layer, to));
}

void LayerPanel::rowClicked()
{
    if (shiftHeld())
        selectLayerVectors();
}

void LayerPanel::listSelectionChanged()
{
    if (cutList->rebuilding())
        return;
    quickCuts->subLayerIndex = 0;
    redrawQuickCutSettings();
    emit context.project().selectedLayerChanged();
}

void LayerPanel::selectLayerVectors()
{
    const CutSetting* layer = selectedCutSetting();
    ProjectDocument* document = context.document();
    if (!layer || !document)
        return;
    context.undo().push(new UndoChangeSelection(document->ShapesForCutSetting(layer)));
}

void LayerPanel::flashSelectedLayer()
{
    if (EditWindow* canvas = context.canvas()) {
        canvas->setFlashLayer(selectedCutSetting(), 10);
        canvas->update();
    }
}

void LayerPanel::copyLayerSettings()
{
    const CutSetting* layer = selectedCutSetting();
    if (!layer || layer->IsTool())
        return;
    (layer->IsImage() ? defaultImageSetting() : defaultCutSetting())->Assign(*layer);
}

void LayerPanel::pasteLayerSettings()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->IsTool())
        return;
    const CutSetting* stored = layer->IsImage() ? defaultImageSetting() : defaultCutSetting();
    context.undo().push(new UndoReplaceCutSetting(layer, *stored, true));
}

void LayerPanel::deleteSelectedLayer()
{
    const CutSetting* layer = selectedCutSetting();
    ProjectDocument* document = context.document();
    if (!layer || !document)
        return;
    if (!shiftHeld()
        && !ask(windowTr("Delete Layer"), windowTr("Are you sure you want to delete this layer and all its "
                                                   "objects?\n(Hold Shift when clicking the delete button to "
                                                   "bypass this)")))
        return;
    document->DeleteLayer(layer->layer);
    emit context.project().selectionChanged();
}

void LayerPanel::unlinkSelectedLayer()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer)
        return;
    context.undo().push(new UndoChangeCutSetting(layer, CutField_LinkPath, QString(), 0));
    quickCuts->subLayerIndex = 0;
    redrawQuickCutSettings();
}

void LayerPanel::showRowMenu(const QPoint& pos)
{
    QTreeWidget* tree = w.tvCutSettings;
    QTreeWidgetItem* item = tree->itemAt(pos);
    CutSetting* layer = rowSetting(item);
    if (!layer)
        return;
    if (shiftHeld()) {
        flashSelectedLayer();
        return;
    }
    const int row = tree->indexOfTopLevelItem(item);
    QMenu menu(context.dialogParent());
    if (!layer->IsTool()) {
        menu.addAction(layer->doOutput ? windowTr("Disable this layer") : windowTr("Enable this layer"), this,
                       [this, layer] {
                           context.undo().push(
                               new UndoChangeCutSetting(layer, CutField_DoOutput, !layer->doOutput, 0));
                       });
        menu.addAction(windowTr("Disable all layers but this one"), this,
                       [this, row] { setAllLayersOutput(false, row); });
        menu.addSeparator();
    }
    menu.addAction(layer->hide ? windowTr("Show this layer") : windowTr("Hide this layer"), this,
                   [this, layer] {
                       context.undo().push(new UndoChangeCutSetting(layer, CutField_Hide, !layer->hide, 0));
                   });
    menu.addAction(windowTr("Hide all layers but this one"), this, [this, row] { setAllLayersHidden(true, row); });
    menu.addSeparator();
    menu.addAction(formAction("actionSelect_layer_vectors"));
    menu.addAction(formAction("actionFlash_layer_shapes"));
    menu.exec(QCursor::pos());
}

void LayerPanel::showHeaderMenu()
{
    if (w.tvCutSettings->topLevelItemCount() == 0)
        return;
    QMenu menu(context.dialogParent());
    menu.addActions({formAction("actionEnable_all_cut_layers"), formAction("actionDisable_all_cut_layers"),
                     formAction("actionInvert_enabled_cut_layers")});
    menu.addSeparator();
    menu.addActions({formAction("actionShow_all_cut_layers"), formAction("actionHide_all_cut_layers"),
                     formAction("actionInvert_visible_cut_layers")});
    menu.addSeparator();
    if (cutList->airColumnShown()) {
        menu.addActions({formAction("actionEnable_all_air"), formAction("actionDisable_all_air"),
                         formAction("actionInvert_all_air")});
        menu.addSeparator();
    }
    menu.addAction(formAction("actionSort_Cuts_Last"));
    menu.exec(QCursor::pos());
}

void LayerPanel::editLayers(const QModelIndex& index)
{
    Protocol* driver = context.machine().driver();
    if (!driver) {
        showInfoMessage(windowTr("No device selected"),
                        windowTr("You cannot change layer settings without a device selected"), false, true,
                        context.dialogParent());
        return;
    }
    QTreeWidget* tree = w.tvCutSettings;
    const CutSetting* clicked = rowSetting(tree->topLevelItem(index.row()));
    if (!index.isValid() || !clicked || clicked->IsTool())
        return;
    QList<CutSetting*> layers;
    int current = 0;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(tree->topLevelItem(row));
        if (!layer || layer->IsTool())
            continue;
        if (layer == clicked)
            current = int(layers.size());
        layers.append(layer);
    }
    const std::unique_ptr<CutSettingEditorBase> editor = makeCutSettingEditor(
        driver, {context.machine().controlUnits(), context.preferences(), context.canvas(), context.currentDevice()},
        context.dialogParent());
    if (question)
        editor->setQuestionHandler(
            [this](CutSettingEditorBase::QuestionKind, const QString& title, const QString& text) {
                return question(title, text);
            });
    editor->loadLayers(layers, current, driver, context.document());
    const bool accepted = editor->exec() == QDialog::Accepted;
    const QList<CutSetting> edited = editor->editedLayers();
    for (CutSetting* layer : layers)
        layer->ResetAppliedTabs();
    if (accepted)
        applyEditedLayers(layers, edited, context.document(),
                          {context.undo(), [this] { updateCutList(); }, [this](CutSetting* layer) { followCutSetting(layer); }},
                          editor->takeLiveTabSteps());
}

double LayerPanel::shownSpeed() const
{
    return quickCuts->shownSpeed();
}

void LayerPanel::redrawQuickCutSettings()
{
    quickCuts->redraw(context.machine().driver(), context.currentDevice());
}

void LayerPanel::reloadQuickCutTabs(CutSetting* setting)
{
    quickCuts->reloadTabs(setting);
}
