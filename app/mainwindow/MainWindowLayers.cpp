// The layer list, the palette buttons and the quick cut settings of the main
// window: the slots and event reactions; the logic lives in layers/.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "prefs/Preferences.h"
#include "canvas/EditWindow.h"
#include "dialogs/CutSettingEdit.h"
#include "layers/CutListView.h"
#include "layers/CutSettingTreeItem.h"
#include "layers/LayerAssignment.h"
#include "layers/LayerEditApply.h"
#include "layers/LayerOrder.h"
#include "layers/LayerPalette.h"
#include "layers/LayerUse.h"
#include "layers/PaletteFile.h"
#include "layers/QuickCutSettings.h"
#include "messages/MessageBoxes.h"
#include "theme/SettingsFolder.h"

#include "AppStartupRecord.h"
#include "base/LaserEvent.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "shapes/GroupShape.h"
#include "undo/UndoChangeCutPriority.h"
#include "undo/UndoChangeCutSetting.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoHistory.h"
#include "undo/UndoPaletteLayer.h"
#include "undo/UndoReplaceCutSetting.h"

#include <QApplication>
#include <QDir>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>

#include <variant>

namespace {

// The move buttons act a moment later, after the click has been handled.
constexpr int priorityMoveDelayMs = 10;

bool shiftHeld()
{
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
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

void MainWindow::setupCutList()
{
    layerQuestion = [this](const QString& title, const QString& text) {
        return showWarningMessage(title, text, true, false, this);
    };
    const QList<LayerRecord*>& records = layerColors();
    QList<QColor> colours;
    for (const LayerRecord* record : records)
        colours.append(record->color);
    colours = readPaletteFile(QDir(settingsFolder()).filePath(QStringLiteral("palette.json")), colours);
    for (int i = 0; i < records.size(); ++i)
        records[i]->color = colours[i];
    layerPalette = std::make_unique<LayerPalette>(ui->tbCutPalette);
    const Preferences* preferences = globalPreferences();
    layerPalette->setUp(!preferences || preferences->ShowPaletteLabels);
    setUndoPaletteLayerSetter([this](int index) { setCurrentLayerIndex(index); });
    cutList = std::make_unique<CutListView>(ui->tvCutSettings,
                                            [this](int index) { return layerPalette->swatch(index); });
    cutList->setUp();
    setCommandEnabled(ui->actionSelect_layer_vectors, false);
    setCommandEnabled(ui->actionFlash_layer_shapes, false);
    QuickCutWidgets quickWidgets;
    quickWidgets.stackCutInfo = ui->stackCutInfo;
    quickWidgets.gbCutInfoBox = ui->gbCutInfoBox;
    quickWidgets.tabCuts = ui->tabCuts;
    quickWidgets.rbLaser1 = ui->rbLaser1;
    quickWidgets.rbLaser2 = ui->rbLaser2;
    quickWidgets.cbLaserEnabled = ui->cbLaserEnabled;
    quickWidgets.lblCutColor = ui->lblCutColor;
    quickWidgets.lblLinkPath = ui->lblLinkPath;
    quickWidgets.lblMinPower = ui->lblMinPower;
    quickWidgets.lblMaxPower = ui->lblMaxPower;
    quickWidgets.lblInterval = ui->lblInterval;
    quickWidgets.sbSpeed = ui->sbSpeed;
    quickWidgets.sbMinPower = ui->sbMinPower;
    quickWidgets.sbMaxPower = ui->sbMaxPower;
    quickWidgets.sbFrequency = ui->sbFrequency;
    quickWidgets.sbQPulseWidth = ui->sbQPulseWidth;
    quickWidgets.sbMaterialHeight = ui->sbMaterialHeight;
    quickWidgets.sbSupportHeight = ui->sbSupportHeight;
    quickWidgets.sbNumberOfPasses = ui->sbNumberOfPasses;
    quickWidgets.sbInterval = ui->sbInterval;
    quickCuts = std::make_unique<QuickCutSettings>(quickWidgets, [this] { return selectedCutSetting(); },
                                                   &initializing);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             ui->sbSpeed, ui->sbMinPower, ui->sbMaxPower, ui->sbNumberOfPasses, ui->sbFrequency,
             ui->sbQPulseWidth, ui->sbMaterialHeight, ui->sbSupportHeight})
        box->setKeyboardTracking(false); // one undo step per entered value, not per key
    connect(ui->tabCuts, &QTabBar::tabMoved, this, &MainWindow::on_quickCutTabMoved);
    connect(ui->tvCutSettings->header(), &QHeaderView::customContextMenuRequested, this,
            &MainWindow::cutSettingsHeader_customContextMenuRequested);
    ui->tvCutSettings->setContextMenuPolicy(Qt::CustomContextMenu);
    quickCuts->subLayerIndex = 0;
    applyDeviceToCutList(); // no device yet; device selection repeats it for each machine
    sendLaserEvent(LE_SelectedLayerChanged);
}

bool MainWindow::askLayerQuestion(const QString& title, const QString& text)
{
    return layerQuestion ? layerQuestion(title, text) : false;
}

bool MainWindow::layerEvent(QEvent* event)
{
    if (!cutList)
        return false;
    switch (static_cast<int>(event->type())) {
    case LE_LayerListChanged:
        UpdateCutList();
        return true;
    case LE_LayerSelectionChanged: {
        CutSetting* selected = selectedCutSetting();
        updateCutListItem(selected);
        setCommandEnabled(ui->actionSelect_layer_vectors, selected != nullptr);
        setCommandEnabled(ui->actionFlash_layer_shapes, selected != nullptr);
        return true;
    }
    case LE_CutSettingChanged:
        if (!quickCuts->intervalEditing)
            updateCutListItem(static_cast<CutSetting*>(laserEventArg(event)));
        return true;
    case LE_SelectLayerVectors:
        on_actionSelect_layer_vectors_triggered();
        return true;
    case LE_SelectionChanged:
        UpdateCutTypeFromSelection();
        return false; // the canvas reacts as well
    case LE_ProjectReplaced:
        UpdateCutList();
        SelectFirstUsedCutSetting();
        return false;
    default:
        return false;
    }
}

CutSetting* MainWindow::selectedCutSetting() const
{
    return cutList ? cutList->selectedSetting() : nullptr;
}

void MainWindow::setCurrentLayerIndex(int index)
{
    if (layerPalette)
        layerPalette->setCurrentLayerIndex(index);
}

void MainWindow::UpdateCutList()
{
    verifyLayerUse(currentDocument());
    updateCutListIconSize();
    const bool selected = cutList->rebuild(currentProtocol());
    quickCuts->subLayerIndex = 0;
    RedrawQuickCutSettings();
    if (!selected)
        sendLaserEvent(LE_SelectedLayerChanged);
}

void MainWindow::updateCutListItem(CutSetting* setting)
{
    if (quickCuts->tabMoving || !cutList->refreshRow(setting, currentProtocol()))
        return;
    if (setting && !setting->IsImage() && !setting->IsTool())
        updatePaletteToolTip(layerTableIndex(setting));
    RedrawQuickCutSettings();
    sendLaserEvent(LE_SelectedLayerChanged);
}

void MainWindow::resetCutList()
{
    for (const QList<CutSetting*>* table : {&layerSettings(), &imageLayerSettings()})
        for (CutSetting* layer : *table)
            layer->useCount = 0;
    UpdateCutList();
}

void MainWindow::SelectFirstUsedCutSetting()
{
    if (QTreeWidgetItem* first = ui->tvCutSettings->topLevelItem(0))
        first->setSelected(true);
}

void MainWindow::UpdateCutTypeFromSelection()
{
    const CutSetting* found = nullptr;
    for (Shape* shape : selection().list.shapes) {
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

void MainWindow::applyDeviceToCutList()
{
    Protocol* driver = currentProtocol();
    const bool galvo = driver && driver->IsGalvo();
    cutList->setAirColumnShown(!galvo);
    quickCuts->applyDevice(galvo);
    const bool pulseWidth = galvo && driver->SupportsPulseWidth();
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblFrequency), static_cast<QWidget*>(ui->sbFrequency)})
        widget->setVisible(galvo);
    for (QWidget* widget : {static_cast<QWidget*>(ui->lblQPulseWidth), static_cast<QWidget*>(ui->sbQPulseWidth)})
        widget->setVisible(pulseWidth);
    RedrawQuickCutSettings();
}

void MainWindow::updatePaletteToolTip(int index)
{
    layerPalette->updateToolTip(index);
}

void MainWindow::updatePaletteToolTips()
{
    layerPalette->updateToolTips();
}

void MainWindow::updateCutListIconSize()
{
    cutList->updateIconSize(QFontInfo(QApplication::font()).pixelSize());
}

void MainWindow::assignSelectionToLayer(int index)
{
    if (layerPalette->resetting() || index < 0)
        return;
    LayerAssignment assignment([this](const QString& title, const QString& text) {
        return askLayerQuestion(title, text);
    });
    if (!assignment.assign(index, selection().list.shapes)) {
        layerPalette->restoreAfterRefusal(index);
        return;
    }
    UpdateCutTypeFromSelection();
}

void MainWindow::on_actionCut_0_triggered()
{
    assignSelectionToLayer(0);
}

void MainWindow::on_actionCut_1_triggered()
{
    assignSelectionToLayer(1);
}

void MainWindow::on_actionCut_2_triggered()
{
    assignSelectionToLayer(2);
}

void MainWindow::on_actionCut_3_triggered()
{
    assignSelectionToLayer(3);
}

void MainWindow::on_actionCut_4_triggered()
{
    assignSelectionToLayer(4);
}

void MainWindow::on_actionCut_5_triggered()
{
    assignSelectionToLayer(5);
}

void MainWindow::on_actionCut_6_triggered()
{
    assignSelectionToLayer(6);
}

void MainWindow::on_actionCut_7_triggered()
{
    assignSelectionToLayer(7);
}

void MainWindow::on_actionCut_8_triggered()
{
    assignSelectionToLayer(8);
}

void MainWindow::on_actionCut_9_triggered()
{
    assignSelectionToLayer(9);
}

void MainWindow::on_actionCut_10_triggered()
{
    assignSelectionToLayer(10);
}

void MainWindow::on_actionCut_11_triggered()
{
    assignSelectionToLayer(11);
}

void MainWindow::on_actionCut_12_triggered()
{
    assignSelectionToLayer(12);
}

void MainWindow::on_actionCut_13_triggered()
{
    assignSelectionToLayer(13);
}

void MainWindow::on_actionCut_14_triggered()
{
    assignSelectionToLayer(14);
}

void MainWindow::on_actionCut_15_triggered()
{
    assignSelectionToLayer(15);
}

void MainWindow::on_actionCut_16_triggered()
{
    assignSelectionToLayer(16);
}

void MainWindow::on_actionCut_17_triggered()
{
    assignSelectionToLayer(17);
}

void MainWindow::on_actionCut_18_triggered()
{
    assignSelectionToLayer(18);
}

void MainWindow::on_actionCut_19_triggered()
{
    assignSelectionToLayer(19);
}

void MainWindow::on_actionCut_20_triggered()
{
    assignSelectionToLayer(20);
}

void MainWindow::on_actionCut_21_triggered()
{
    assignSelectionToLayer(21);
}

void MainWindow::on_actionCut_22_triggered()
{
    assignSelectionToLayer(22);
}

void MainWindow::on_actionCut_23_triggered()
{
    assignSelectionToLayer(23);
}

void MainWindow::on_actionCut_24_triggered()
{
    assignSelectionToLayer(24);
}

void MainWindow::on_actionCut_25_triggered()
{
    assignSelectionToLayer(25);
}

void MainWindow::on_actionCut_26_triggered()
{
    assignSelectionToLayer(26);
}

void MainWindow::on_actionCut_27_triggered()
{
    assignSelectionToLayer(27);
}

void MainWindow::on_actionCut_28_triggered()
{
    assignSelectionToLayer(28);
}

void MainWindow::on_actionCut_29_triggered()
{
    assignSelectionToLayer(29);
}

void MainWindow::on_actionToolCut_1_triggered()
{
    assignSelectionToLayer(30);
}

void MainWindow::on_actionToolCut_2_triggered()
{
    assignSelectionToLayer(31);
}

void MainWindow::setAllLayersOutput(bool enable, int exceptionRow)
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(enable ? tr("Enable all cut layers") : tr("Disable all cut layers"));
    QTreeWidget* tree = ui->tvCutSettings;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(tree->topLevelItem(row));
        if (!layer || layer->IsTool())
            continue;
        const bool wanted = row == exceptionRow ? !enable : enable;
        if (layer->doOutput != wanted)
            history.push(new UndoChangeCutSetting(layer, CutField_DoOutput, wanted, 0));
    }
    history.endGroup();
}

void MainWindow::setAllLayersHidden(bool hide, int exceptionRow)
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(hide ? tr("Hide all cut layers") : tr("Show all cut layers"));
    QTreeWidget* tree = ui->tvCutSettings;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(tree->topLevelItem(row));
        if (!layer)
            continue;
        const bool wanted = row == exceptionRow ? !hide : hide;
        if (layer->hide != wanted)
            history.push(new UndoChangeCutSetting(layer, CutField_Hide, wanted, 0));
    }
    history.endGroup();
}

void MainWindow::toggleEachLayer(const QString& groupName, int field, bool includeTools)
{
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(groupName);
    QTreeWidget* tree = ui->tvCutSettings;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(tree->topLevelItem(row));
        if (!layer || (!includeTools && layer->IsTool()))
            continue;
        const auto value = UndoChangeCutSetting::fieldValue(*layer, field, 0);
        if (const bool* on = std::get_if<bool>(&value))
            history.push(new UndoChangeCutSetting(layer, field, !*on, 0));
    }
    history.endGroup();
}

void MainWindow::on_actionEnable_all_cut_layers_triggered()
{
    setAllLayersOutput(true, -1);
}

void MainWindow::on_actionDisable_all_cut_layers_triggered()
{
    setAllLayersOutput(false, -1);
}

void MainWindow::on_actionInvert_enabled_cut_layers_triggered()
{
    toggleEachLayer(tr("Invert enabled cut layers"), CutField_DoOutput, false);
}

void MainWindow::on_actionShow_all_cut_layers_triggered()
{
    setAllLayersHidden(false, -1);
}

void MainWindow::on_actionHide_all_cut_layers_triggered()
{
    setAllLayersHidden(true, -1);
}

void MainWindow::on_actionInvert_visible_cut_layers_triggered()
{
    toggleEachLayer(tr("Invert visible cut layers"), CutField_Hide, true);
}

void MainWindow::setAllLayersAir(const QString& groupName, bool on)
{
    // The layer's own first parameter set, also while it is linked to a library entry.
    UndoHistory& history = undoHistory();
    history.beginGroup();
    history.setGroupName(groupName);
    for (int row = 0; row < ui->tvCutSettings->topLevelItemCount(); ++row) {
        CutSetting* layer = rowSetting(ui->tvCutSettings->topLevelItem(row));
        if (layer && !layer->IsTool() && layer->ConstParams().runBlower != on)
            history.push(new UndoChangeCutSetting(layer, CutField_RunBlower, on, 0));
    }
    history.endGroup();
}

void MainWindow::on_actionEnable_all_air_triggered()
{
    setAllLayersAir(tr("Enable all air assist"), true);
}

void MainWindow::on_actionDisable_all_air_triggered()
{
    setAllLayersAir(tr("Disable all air assist"), false);
}

void MainWindow::on_actionInvert_all_air_triggered()
{
    toggleEachLayer(tr("Invert all air assist"), CutField_RunBlower, false);
}

void MainWindow::on_actionSort_Cuts_Last_triggered()
{
    if (std::unique_ptr<UndoNode> sort = sortCutsLastCommand())
        undoHistory().push(sort.release());
}

void MainWindow::IncLayerPriority()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->priority + 1 >= ui->tvCutSettings->topLevelItemCount())
        return;
    undoHistory().push(new UndoChangeCutPriority(layer, layer->priority + 1));
    if (QTreeWidgetItem* row = cutList->rowOf(layer))
        ui->tvCutSettings->scrollToItem(row);
}

void MainWindow::DecLayerPriority()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->priority - 1 < 0)
        return;
    undoHistory().push(new UndoChangeCutPriority(layer, layer->priority - 1));
    if (QTreeWidgetItem* row = cutList->rowOf(layer))
        ui->tvCutSettings->scrollToItem(row);
}

void MainWindow::on_pbIncPriority_clicked()
{
    QTimer::singleShot(priorityMoveDelayMs, this, &MainWindow::IncLayerPriority);
}

void MainWindow::on_actionMove_Selected_Layer_Down_triggered()
{
    on_pbIncPriority_clicked();
}

void MainWindow::on_pbDecPriority_clicked()
{
    QTimer::singleShot(priorityMoveDelayMs, this, &MainWindow::DecLayerPriority);
}

void MainWindow::on_actionMove_Selected_Layer_Up_triggered()
{
    on_pbDecPriority_clicked();
}

void MainWindow::on_tvCutSettings_itemMoved(int, int to)
{
    CutSetting* layer = rowSetting(ui->tvCutSettings->topLevelItem(to));
    if (layer && layer->priority != to)
        undoHistory().push(new UndoChangeCutPriority(layer, to));
}

void MainWindow::on_tvCutSettings_itemClicked(QTreeWidgetItem*, int)
{
    if (shiftHeld())
        sendLaserEvent(LE_SelectLayerVectors);
}

void MainWindow::on_tvCutSettings_itemSelectionChanged()
{
    if (!cutList || cutList->rebuilding())
        return;
    quickCuts->subLayerIndex = 0;
    RedrawQuickCutSettings();
    sendLaserEvent(LE_SelectedLayerChanged);
}

void MainWindow::on_actionSelect_layer_vectors_triggered()
{
    const CutSetting* layer = selectedCutSetting();
    ProjectDocument* document = currentDocument();
    if (!layer || !document)
        return;
    undoHistory().push(new UndoChangeSelection(document->ShapesForCutSetting(layer)));
}

void MainWindow::flashSelectedLayer()
{
    ui->ewEdit->setFlashLayer(selectedCutSetting(), 10);
    ui->ewEdit->update();
}

void MainWindow::on_actionFlash_layer_shapes_triggered()
{
    flashSelectedLayer();
}

void MainWindow::on_pbCopyCut_clicked()
{
    const CutSetting* layer = selectedCutSetting();
    if (!layer || layer->IsTool())
        return;
    (layer->IsImage() ? defaultImageSetting() : defaultCutSetting())->Assign(*layer);
}

void MainWindow::on_pbPasteCut_clicked()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer || layer->IsTool())
        return;
    const CutSetting* stored = layer->IsImage() ? defaultImageSetting() : defaultCutSetting();
    undoHistory().push(new UndoReplaceCutSetting(layer, *stored, true));
}

void MainWindow::on_pbDeleteLayer_clicked()
{
    const CutSetting* layer = selectedCutSetting();
    ProjectDocument* document = currentDocument();
    if (!layer || !document)
        return;
    if (!shiftHeld()
        && !askLayerQuestion(tr("Delete Layer"), tr("Are you sure you want to delete this layer and all its "
                                                    "objects?\n(Hold Shift when clicking the delete button to "
                                                    "bypass this)")))
        return;
    document->DeleteLayer(layer->layer);
    sendLaserEvent(LE_SelectionChanged);
}

void MainWindow::on_pbUnlinkLayer_clicked()
{
    CutSetting* layer = selectedCutSetting();
    if (!layer)
        return;
    undoHistory().push(new UndoChangeCutSetting(layer, CutField_LinkPath, QString(), 0));
    quickCuts->subLayerIndex = 0;
    RedrawQuickCutSettings();
}

void MainWindow::on_tvCutSettings_customContextMenuRequested(const QPoint& pos)
{
    QTreeWidget* tree = ui->tvCutSettings;
    QTreeWidgetItem* item = tree->itemAt(pos);
    CutSetting* layer = rowSetting(item);
    if (!layer)
        return;
    if (shiftHeld()) {
        flashSelectedLayer();
        return;
    }
    const int row = tree->indexOfTopLevelItem(item);
    QMenu menu(this);
    if (!layer->IsTool()) {
        menu.addAction(layer->doOutput ? tr("Disable this layer") : tr("Enable this layer"), this, [layer] {
            undoHistory().push(new UndoChangeCutSetting(layer, CutField_DoOutput, !layer->doOutput, 0));
        });
        menu.addAction(tr("Disable all layers but this one"), this, [this, row] { setAllLayersOutput(false, row); });
        menu.addSeparator();
    }
    menu.addAction(layer->hide ? tr("Show this layer") : tr("Hide this layer"), this, [layer] {
        undoHistory().push(new UndoChangeCutSetting(layer, CutField_Hide, !layer->hide, 0));
    });
    menu.addAction(tr("Hide all layers but this one"), this, [this, row] { setAllLayersHidden(true, row); });
    menu.addSeparator();
    menu.addAction(ui->actionSelect_layer_vectors);
    menu.addAction(ui->actionFlash_layer_shapes);
    menu.exec(QCursor::pos());
}

void MainWindow::cutSettingsHeader_customContextMenuRequested(const QPoint&)
{
    if (ui->tvCutSettings->topLevelItemCount() == 0)
        return;
    QMenu menu(this);
    menu.addActions({ui->actionEnable_all_cut_layers, ui->actionDisable_all_cut_layers,
                     ui->actionInvert_enabled_cut_layers});
    menu.addSeparator();
    menu.addActions({ui->actionShow_all_cut_layers, ui->actionHide_all_cut_layers,
                     ui->actionInvert_visible_cut_layers});
    menu.addSeparator();
    if (cutList->airColumnShown()) {
        menu.addActions({ui->actionEnable_all_air, ui->actionDisable_all_air, ui->actionInvert_all_air});
        menu.addSeparator();
    }
    menu.addAction(ui->actionSort_Cuts_Last);
    menu.exec(QCursor::pos());
}

void MainWindow::on_tvCutSettings_doubleClicked(const QModelIndex& index)
{
    Protocol* driver = currentProtocol();
    if (!driver) {
        showInfoMessage(tr("No device selected"), tr("You cannot change layer settings without a device selected"),
                        false, true, this);
        return;
    }
    QTreeWidget* tree = ui->tvCutSettings;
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
    CutSettingEdit editor(this);
    editor.loadLayers(layers, current, driver);
    const bool accepted = editor.exec() == QDialog::Accepted;
    const QList<CutSetting> edited = editor.editedLayers();
    for (CutSetting* layer : layers)
        layer->ResetAppliedTabs();
    if (accepted)
        applyEditedLayers(layers, edited, currentDocument());
}

void MainWindow::RedrawQuickCutSettings()
{
    if (quickCuts)
        quickCuts->redraw(currentProtocol(), appStartupRecord().device);
}

void MainWindow::ReloadQuickCutTabs(CutSetting* setting)
{
    if (quickCuts)
        quickCuts->reloadTabs(setting);
}

void MainWindow::on_tabCuts_currentChanged(int index)
{
    if (quickCuts)
        quickCuts->tabChanged(index, currentProtocol(), appStartupRecord().device);
}

void MainWindow::on_quickCutTabMoved(int from, int to)
{
    if (quickCuts)
        quickCuts->tabMoved(from, to);
}

void MainWindow::on_rbLaser1_clicked(bool checked)
{
    if (quickCuts)
        quickCuts->laserClicked(false, checked);
}

void MainWindow::on_rbLaser2_clicked(bool checked)
{
    if (quickCuts)
        quickCuts->laserClicked(true, checked);
}

void MainWindow::on_cbLaserEnabled_stateChanged(int state)
{
    if (quickCuts)
        quickCuts->laserEnabledChanged(state, appStartupRecord().device);
}

void MainWindow::on_sbSpeed_editingFinished()
{
    if (quickCuts)
        quickCuts->speedEdited();
}

void MainWindow::on_sbSpeed_valueChanged(double)
{
    if (quickCuts)
        quickCuts->speedEdited();
}

void MainWindow::on_sbMinPower_editingFinished()
{
    if (quickCuts)
        quickCuts->minPowerEdited(true);
}

void MainWindow::on_sbMinPower_valueChanged(double)
{
    if (quickCuts)
        quickCuts->minPowerEdited(false);
}

void MainWindow::on_sbMaxPower_editingFinished()
{
    if (quickCuts)
        quickCuts->maxPowerEdited(true);
}

void MainWindow::on_sbMaxPower_valueChanged(double)
{
    if (quickCuts)
        quickCuts->maxPowerEdited(false);
}

void MainWindow::on_sbInterval_editingFinished()
{
    if (quickCuts)
        quickCuts->intervalEdited();
}

void MainWindow::on_sbNumberOfPasses_editingFinished()
{
    if (quickCuts)
        quickCuts->passesEdited();
}

void MainWindow::on_sbNumberOfPasses_valueChanged(int)
{
    if (quickCuts)
        quickCuts->passesEdited();
}

void MainWindow::on_sbFrequency_editingFinished()
{
    if (quickCuts)
        quickCuts->frequencyEdited();
}

void MainWindow::on_sbFrequency_valueChanged(double)
{
    if (quickCuts)
        quickCuts->frequencyEdited();
}

void MainWindow::on_sbQPulseWidth_editingFinished()
{
    if (quickCuts)
        quickCuts->pulseWidthEdited();
}

void MainWindow::on_sbQPulseWidth_valueChanged(double)
{
    if (quickCuts)
        quickCuts->pulseWidthEdited();
}

void MainWindow::on_sbMaterialHeight_editingFinished()
{
    if (quickCuts)
        quickCuts->materialHeightEdited();
}

void MainWindow::on_sbMaterialHeight_valueChanged(double)
{
    if (quickCuts)
        quickCuts->materialHeightEdited();
}

void MainWindow::on_sbSupportHeight_editingFinished()
{
    if (quickCuts)
        quickCuts->supportHeightEdited();
}

void MainWindow::on_sbSupportHeight_valueChanged(double)
{
    if (quickCuts)
        quickCuts->supportHeightEdited();
}
