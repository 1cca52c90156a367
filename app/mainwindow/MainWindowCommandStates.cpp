// The enabled state of the commands: the command table's rows decide each
// command's (commands/), the window adds the states of what it keeps itself;
// the sessions' changes that either depends on refresh them.
#include "mainwindow/MainWindow.h"
#include "shapedialogs/ShapePropertiesWidget.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "canvas/ToolBarButtons.h"
#include "canvas/ToolId.h"
#include "commands/CommandConditions.h"
#include "commands/CommandTable.h"
#include "commands/EditCommands.h"
#include "editing/CanvasContextMenu.h"
#include "editing/ClipboardController.h"
#include "editing/ConvertToCut.h"
#include "job/JobPanel.h"
#include "layers/AdjustImage.h"
#include "layers/LayerPanel.h"
#include "selection/SelectionBar.h"
#include "window/CurrentTool.h"
#include "artlibrary/ArtBrowser.h"
#include "context/MachineSession.h"
#include "context/ProjectSession.h"

#include <QClipboard>
#include <QGuiApplication>

void MainWindow::setUpEditCommands()
{
    ui->ewEdit->deleteCommand = [this](bool cut) { deleteSelection(*this, cut); };
    clipboardController = std::make_unique<ClipboardController>(
        *this, *filesController,
        ClipboardController::Actions{.copy = ui->actionCopy,
                                     .cut = ui->actionCut,
                                     .paste = ui->actionPaste,
                                     .pasteInPlace = ui->actionPaste_in_place,
                                     .duplicate = ui->actionDuplicate});
    connect(clipboardController.get(), &ClipboardController::contentsChanged, this, &MainWindow::updateEditActions);
    if (auto* art = artBrowserDock)
        clipboardController->setArtItemReader(
            [art](const QMimeData& data, QByteArray& shapes) { return art->readDraggedEntry(&data, shapes); });
    new ConvertToCut(*this, jobPanel->road(), ui->actionConvert_to_cut, this);
    new AdjustImage(*this, *layers, ui->actionAdjust_Image, this);
    new CanvasContextMenu(*this, *commands, *clipboardController, {*ui, shapePropertiesDock, artBrowserDock}, this);
    // Paste follows what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::updateEditActions);
    followCommandStateChanges();
}

// The project's and the head's changes that the commands' states depend on.
void MainWindow::followCommandStateChanges()
{
    for (auto change : {&ProjectSession::projectReplaced, &ProjectSession::selectionChanged,
                        &ProjectSession::shapePropertiesChanged, &ProjectSession::shapesAddedRemoved,
                        &ProjectSession::undoPerformed})
        connect(projectSession, change, this, &MainWindow::updateEditActions);
    connect(machineSession, &MachineSession::toolStateChanged, this, &MainWindow::updateEditActions);
    // Save Background Capture follows the camera picture behind the design.
    connect(ui->ewEdit, &EditWindow::backgroundOverlayChanged, this, &MainWindow::updateEditActions);
}

void MainWindow::updateEditActions()
{
    commands->refreshStates();
    const bool T = toolAllowsCommands(*this);
    Ui::MainWindow& f = *ui;
    for (QAction* paste : {f.actionPaste, f.actionPaste_in_place})
        commands->setEnabled(paste, clipboardController->offersPaste() && T);
    for (QAction* layer : {f.actionSelect_layer_vectors, f.actionFlash_layer_shapes})
        commands->setEnabled(layer, layers && layers->selectedCutSetting() && T);
    const bool movable = movableSelection(*this);
    if (const SelectionBar* bar = selectionBar)
        for (QWidget* box : std::initializer_list<QWidget*>{bar->sizeControl(), bar->scaleControl(),
                                                            bar->positionControl(), bar->rotateEdit()})
            box->setEnabled(movable);
    // The radius belongs to the fillet tool alone.
    const int toolMode = currentToolState->mode();
    toolBarButtons->setRadiusEnabled(document() && toolMode == Tool_RoundCorners, toolMode == Tool_RoundCorners);
}
