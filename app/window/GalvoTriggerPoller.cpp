#include "window/GalvoTriggerPoller.h"

#include "context/AppContext.h"
#include "context/MachineSession.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "laser/framework/Protocol.h"
#include "undo/UndoSelection.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QLabel>

GalvoTriggerPoller::GalvoTriggerPoller(AppContext& context, const Controls& controls, bool& pauseTextShown,
                                       const bool& windowModal, QObject* parent)
    : QObject(parent), context(context), controls(controls), pauseTextShown(pauseTextShown), windowModal(windowModal)
{
}

bool GalvoTriggerPoller::anyLayerToOutput()
{
    // The colour layers and the tool layers share the vector table.
    for (const CutSetting* layer : layerSettings()) {
        if (layer->priority >= 0 && layer->doOutput && layer->subLayers.first().type != CutType_Tool)
            return true;
    }
    return false;
}

void GalvoTriggerPoller::tick()
{
    Protocol* driver = context.machine().driver();
    if (!driver)
        return;
    if (handleTriggers())
        return;
    noticeAutomaticPause();
}

bool GalvoTriggerPoller::handleTriggers()
{
    Protocol* driver = context.machine().driver();
    const bool modal = windowModal || QApplication::activeModalWidget() != nullptr;
    if (modal || !driver->IsConnected())
        return false;
    const bool start = driver->IsExternalStartTriggered();
    const bool frame = driver->IsExternalFrameTriggered();
    if (!start && !frame)
        return false;
    if (debugLogFlag()) {
        if (start)
            qDebug("External start triggered (main)");
        if (frame)
            qDebug("External frame triggered (main)");
    }
    if (controls.cutSelected && controls.cutSelected->isChecked()) {
        if (context.selection().list.shapes.isEmpty()) {
            emit refused(tr("Start Marking triggered, but nothing selected."));
            return true;
        }
    } else if (!anyLayerToOutput()) {
        emit refused(tr("Start Marking triggered, but no layers set to output."));
        return true;
    }
    if (frame)
        emit frameRequested();
    else
        emit startRequested();
    return true;
}

void GalvoTriggerPoller::noticeAutomaticPause()
{
    Protocol* driver = context.machine().driver();
    if (!driver->IsPaused() || !pauseTextShown)
        return;
    if (driver->IsDoorOpen() && controls.status)
        controls.status->setText(tr("Door opened - automatically paused."));
    if (controls.pause)
        controls.pause->setText(tr("Resume"));
    pauseTextShown = false;
}
