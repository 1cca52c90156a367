#include "window/GalvoTriggerPoller.h"

#include "base/SeamRegistry.h"

#include "base/DebugLogFlag.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "cutsettings/LayerTables.h"
#include "laser/framework/Protocol.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>

GalvoTriggerPoller::GalvoTriggerPoller(Hooks hooks, QAbstractButton* pauseButton, QLabel* statusLabel,
                                       bool& pauseTextShown, QObject* parent)
    : QObject(parent), hooks(std::move(hooks)), pauseButton(pauseButton), statusLabel(statusLabel),
      pauseTextShown(pauseTextShown)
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
    Protocol* driver = currentProtocol();
    if (!driver)
        return;
    if (handleTriggers())
        return;
    noticeAutomaticPause();
}

bool GalvoTriggerPoller::handleTriggers()
{
    Protocol* driver = currentProtocol();
    if (hooks.modalDialogOpen() || !driver->IsConnected())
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
    if (hooks.cutSelectedOnly()) {
        if (hooks.selectionEmpty()) {
            hooks.showRefusal(tr("Start Marking triggered, but nothing selected."));
            return true;
        }
    } else if (!anyLayerToOutput()) {
        hooks.showRefusal(tr("Start Marking triggered, but no layers set to output."));
        return true;
    }
    if (frame)
        hooks.frameJob();
    else
        hooks.startJob();
    return true;
}

void GalvoTriggerPoller::noticeAutomaticPause()
{
    Protocol* driver = currentProtocol();
    if (!driver->IsPaused() || !pauseTextShown)
        return;
    if (driver->IsDoorOpen() && statusLabel)
        statusLabel->setText(tr("Door opened - automatically paused."));
    if (pauseButton)
        pauseButton->setText(tr("Resume"));
    pauseTextShown = false;
}

QStringList GalvoTriggerPoller::emptyHooks() const
{
    return hookGaps("GalvoTriggerPoller", {{"modalDialogOpen", bool(hooks.modalDialogOpen)}, {"cutSelectedOnly", bool(hooks.cutSelectedOnly)}, {"selectionEmpty", bool(hooks.selectionEmpty)}, {"startJob", bool(hooks.startJob)}, {"frameJob", bool(hooks.frameJob)}, {"showRefusal", bool(hooks.showRefusal)}});
}
