// The job road's print and cut: the origin marker transform that the two
// targets (or mirrored rotary output) give the design.
#include "job/JobRoad.h"

#include "context/AppContext.h"
#include "context/ProjectSession.h"
#include "messages/MessageBoxes.h"
#include "move/LaserStatus.h"

#include "base/DebugLogFlag.h"
#include "device/UserDevice.h"
#include "device/WorkspaceExtents.h"
#include "job/JobSettings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>

void JobRoad::resetOriginMarker(bool mirrored)
{
    if (mirrored && ui.alignScaled->isChecked())
        ui.alignScaled->setChecked(false);
    jobOriginMarkerXform = XForm();
    if (mirrored)
        jobOriginMarkerXform = XForm(1.0f, 0.0f, 0.0f, -1.0f, 0.0f, context.project().workspace().activeSize.y);
    ui.laserStatus->setMirrorOutput(mirrored);
}

void JobRoad::applyPrintAndCutAlignment()
{
    QAction* scaled = ui.alignScaled;
    QAction* unscaled = ui.alignUnscaled;
    LaserStatus* status = ui.laserStatus;
    jobOriginMarkerXform = XForm();
    const auto switchOff = [&] {
        scaled->setChecked(false);
        unscaled->setChecked(false);
        status->setPrintAndCut(false, false);
    };
    if (!scaled->isChecked() && !unscaled->isChecked()) {
        if (debugLogFlag())
            qDebug("Align output unchecked");
        status->setPrintAndCut(false, false);
        return;
    }
    if (!printAndCut.bothValid()) {
        if (debugLogFlag())
            qDebug("Targets not valid");
        switchOff();
        return;
    }
    const bool scaling = scaled->isChecked() && !unscaled->isChecked();
    UserDevice* device = context.currentDevice();
    const Point2 offset = device && device->EnableProcessOffset
                              ? Point2(device->ProcessOffsetX, device->ProcessOffsetY)
                              : Point2(0.0f, 0.0f);
    const std::optional<XForm> alignment = printAndCut.alignment(scaling, offset);
    if (!alignment) {
        switchOff();
        showWarningMessage(QCoreApplication::translate("MainWindow", "Print and Cut"),
                           QCoreApplication::translate("MainWindow",
                                                       "The two targets are less than %1 mm apart, so they cannot "
                                                       "align the output.\nSet the targets on marks further apart.")
                               .arg(double(PrintAndCut::minTargetDistance)),
                           false, false, context.dialogParent());
        return;
    }
    jobOriginMarkerXform = *alignment;
    if (!unscaled->isChecked())
        scaled->setChecked(true);
    status->setPrintAndCut(true, scaling);
    if (ui.startFrom->findData(JobSettings::AbsoluteCoords) >= 0)
        ui.startFrom->setCurrentIndex(ui.startFrom->findData(JobSettings::AbsoluteCoords));
    qInfo("Print & Cut activated");
}
