// The main window's job commands: Start, Send, Save and Run cut file, the
// frame buttons, the run controls and print and cut. The logic lives in
// job/ (JobRoad, JobFrame, MachineFile); these slots read the window's state
// and hand over.
#include "mainwindow/MainWindow.h"
#include "ui_MainWindow.h"

#include "canvas/EditWindow.h"
#include "job/ClickModifiers.h"
#include "job/JobFrame.h"
#include "job/JobRoad.h"
#include "job/MachineFile.h"
#include "messages/MessageBoxes.h"

#include "cutsettings/LayerTables.h"
#include "document/ProjectDocument.h"
#include "laser/framework/Protocol.h"
#include "device/UserDevice.h"
#include "job/PrintAndCutTargets.h"
#include "shapes/Shape.h"
#include "undo/UndoChangeSelection.h"
#include "undo/UndoCreateShape.h"
#include "undo/UndoGroup.h"
#include "undo/UndoHistory.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

constexpr unsigned firstToolLayer = 30;

} // namespace

void MainWindow::createJobRoad()
{
    road = std::make_unique<JobRoad>(
        *this, JobRoad::Widgets{ui->cbCutOrigin, ui->cbCutSelected, ui->cbSelectionOrigin, ui->cbSerialPort,
                                ui->sbSupportHeight, ui->sbMaterialHeight, ui->lsLaserStatus,
                                ui->actionAlign_Output_to_Targets, ui->actionAlign_Output_to_Targets_no_scaling});
    frame = std::make_unique<JobFrame>(*road, this);
    buttonClicks = new ClickModifiers(this);
    buttonClicks->watch(ui->pbFrame);
    buttonClicks->watch(ui->pbOFrame);
    buttonClicks->watch(ui->pbSendFile);
}

bool MainWindow::confirmStart()
{
    return road->confirmStart();
}

void MainWindow::commitCanvasEdit()
{
    ui->ewEdit->cancelTool();
    QWidget* focused = QApplication::focusWidget();
    if (focused == ui->ewEdit)
        return;
    // Taking the focus away ends an entry being typed in, which commits its value.
    ui->ewEdit->setFocus(Qt::OtherFocusReason);
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

UndoGroup* MainWindow::addValidCorrectionArea(const Rect2& area)
{
    ProjectDocument* document = currentDocument();
    LayerRecord* layer = layerColorAt(firstToolLayer);
    if (!document || !layer)
        return nullptr;
    auto* group = new UndoGroup;
    group->setName(tr("Show Valid Correction Area"));
    group->addNewest(new UndoCreateRect(document, Point2(area.x + area.w / 2.0f, area.y + area.h / 2.0f),
                                        Point2(area.w, area.h), *layer, 0.0f));
    group->addNewest(new UndoChangeSelection({document->LastShape()}));
    undoHistory().push(group);
    return group;
}

void MainWindow::on_pbStart_clicked()
{
    confirmStart();
}

void MainWindow::on_pbSendFile_clicked()
{
    // Taken now: the build before the transfer can take seconds.
    const Qt::KeyboardModifiers held = buttonClicks->clickInProgress() ? buttonClicks->take()
                                                                       : QGuiApplication::queryKeyboardModifiers();
    road->runJob(JobRoad::Send, nullptr, QString(), held);
}

void MainWindow::on_pbSaveToUFile_clicked()
{
    road->runJob(JobRoad::Save, nullptr, QString());
}

void MainWindow::on_actionSave_cut_file_triggered()
{
    road->runJob(JobRoad::Save, nullptr, QString());
}

void MainWindow::on_pbRunFile_clicked()
{
    Protocol* driver = currentProtocol();
    if (driver)
        MachineFile::upload(this, driver->GetDeviceName() == QLatin1String("Vexlar Pro"));
}

void MainWindow::on_pbFrame_clicked()
{
    commitCanvasEdit();
    frame->frameJob(buttonClicks->take());
}

void MainWindow::on_pbOFrame_clicked()
{
    commitCanvasEdit();
    frame->frameOutline(buttonClicks->take());
}

void MainWindow::on_pbPause_clicked()
{
    Protocol* driver = currentProtocol();
    if (!driver)
        return;
    if (pauseTextShown) {
        if (driver->Pause()) {
            ui->pbPause->setText(tr("Resume"));
            pauseTextShown = false;
        }
    } else if (driver->Resume()) {
        ui->pbPause->setText(tr("Pause"));
        pauseTextShown = true;
    }
}

void MainWindow::on_pbStop_clicked()
{
    if (Protocol* driver = currentProtocol())
        driver->Stop();
}

void MainWindow::on_actionPreview_triggered()
{
    road->runJob(JobRoad::Preview, nullptr, QString());
}

void MainWindow::on_actionStartLaser_triggered()
{
    if (ui->pbStart->isVisible())
        on_pbStart_clicked();
}

void MainWindow::on_actionSend_to_Laser_triggered()
{
    if (ui->pbSendFile->isVisible() && ui->pbSendFile->isEnabled())
        on_pbSendFile_clicked();
}

void MainWindow::on_actionFrame_Laser_triggered()
{
    // A shortcut never fires the beam, whatever it holds.
    if (ui->pbFrame->isVisible() && ui->pbFrame->isEnabled()) {
        commitCanvasEdit();
        frame->frameJob(Qt::NoModifier);
    }
}

void MainWindow::on_actionRubber_Band_Frame_Laser_triggered()
{
    if (ui->pbOFrame->isVisible() && ui->pbOFrame->isEnabled()) {
        commitCanvasEdit();
        frame->frameOutline(Qt::NoModifier);
    }
}

void MainWindow::on_actionPause_Laser_triggered()
{
    on_pbPause_clicked();
}

void MainWindow::on_actionStop_Laser_triggered()
{
    on_pbStop_clicked();
}

void MainWindow::setPrintAndCutTarget(int index)
{
    QAction* action = index == 0 ? ui->actionSet_First_Target_Position : ui->actionSet_Second_Target_Position;
    const QList<Shape*>& selected = selection().list.shapes;
    if (selected.isEmpty()) {
        action->setChecked(road->printAndCut.targets[index].valid);
        return;
    }
    if (selected.size() > 1) {
        action->setChecked(road->printAndCut.targets[index].valid);
        showWarningMessage(tr("Print and Cut"),
                           tr("Must only have one shape selected. Please group multiple shapes to use as a target"),
                           false, false, this);
        return;
    }
    PrintAndCutTargets& record = printAndCutTargets();
    const bool read = index == 0
                          ? ::setPrintAndCutTarget(record, selected.first(), currentProtocol(), currentDevice())
                          : setSecondPrintAndCutTarget(record, selected.first(), currentProtocol(), currentDevice());
    copyPrintAndCutTargetsToRoad();
    ui->actionSet_First_Target_Position->setChecked(record.valid1);
    ui->actionSet_Second_Target_Position->setChecked(record.valid2);
    if (!read)
        showCriticalMessage(tr("Communication failed"), tr("Unable to query the current position of the laser"),
                            false, false, this);
    road->applyPrintAndCutAlignment();
}

void MainWindow::on_actionSet_First_Target_Position_triggered()
{
    setPrintAndCutTarget(0);
}

void MainWindow::on_actionSet_Second_Target_Position_triggered()
{
    setPrintAndCutTarget(1);
}

void MainWindow::alignOutputToTargets(QAction* chosen, QAction* other)
{
    if (!road->printAndCut.bothValid()) {
        chosen->setChecked(false);
        return;
    }
    chosen->setChecked(true);
    other->setChecked(false);
    road->applyPrintAndCutAlignment();
    // The overlay shows which kind of alignment was taken.
    if (chosen->isChecked()) {
        PrintAndCutTargets& record = printAndCutTargets();
        (chosen == ui->actionAlign_Output_to_Targets ? record.alignScaled : record.alignUnscaled) = true;
        canvas()->update();
    }
}

void MainWindow::on_actionAlign_Output_to_Targets_triggered(bool)
{
    alignOutputToTargets(ui->actionAlign_Output_to_Targets, ui->actionAlign_Output_to_Targets_no_scaling);
}

void MainWindow::on_actionAlign_Output_to_Targets_no_scaling_triggered(bool)
{
    alignOutputToTargets(ui->actionAlign_Output_to_Targets_no_scaling, ui->actionAlign_Output_to_Targets);
}

void MainWindow::on_actionReset_Print_Cut_triggered()
{
    road->printAndCut.reset();
    printAndCutTargets().reset();
    canvas()->update();
    for (QAction* action : {ui->actionSet_First_Target_Position, ui->actionSet_Second_Target_Position,
                            ui->actionAlign_Output_to_Targets, ui->actionAlign_Output_to_Targets_no_scaling})
        action->setChecked(false);
    road->applyPrintAndCutAlignment();
}
