// The new-camera wizard's finishing checks, the reframe acknowledgement and
// the origin check before an alignment.
#include "camera/wizards/NewCameraWizard.h"

#include "camera/CameraPasswordDialog.h"

#include "camera/wizards/AlignmentOriginCheck.h"
#include "context/AppContext.h"
#include "context/MachineSession.h"
#include "job/JobRoad.h"
#include "messages/AlertBox.h"
#include "messages/MessageBoxes.h"

#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QDebug>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int unusableStatus = 2;
constexpr int missingStepSeverity = 0;
constexpr int warningSeverity = 1;

// The messages as an HTML list; they may carry outside text (camera and
// calibration names), so each is escaped.
QString htmlList(const QStringList& messages)
{
    QString list = u"<ul>"_s;
    for (const QString& message : messages)
        list += u"<li>%1</li>"_s.arg(message.toHtmlEscaped());
    return list + u"</ul>"_s;
}

} // namespace

bool NewCameraWizard::checkOriginForAlignment()
{
    const JobRoad* road = jobRoad.road;
    if (!road)
        return checkAlignmentOrigin(this, nullptr, std::nullopt);
    return checkAlignmentOrigin(this, road->appContext().machine().driver(), road->startFromMode());
}

bool NewCameraWizard::playerConnected() const
{
    return player && player->state() == Vision::ConnectionState::Connected;
}

QStringList NewCameraWizard::pendingSetupSteps(bool includeNoSource, bool includeUncalibrated,
                                               bool includeUnaligned) const
{
    QStringList steps;
    if (!player)
        return steps;
    for (const Vision::StreamAlert& alert : player->alerts(playerConnected())) {
        if (alert.severity != missingStepSeverity)
            continue;
        if ((alert.code == "no_source"_L1 && !includeNoSource) || (alert.code == "uncalibrated"_L1 && !includeUncalibrated)
            || (alert.code == "unaligned"_L1 && !includeUnaligned))
            continue;
        steps.append(alert.message);
    }
    return steps;
}

void NewCameraWizard::done(int result)
{
    if (result != QDialog::Accepted) {
        QWizard::done(result);
        return;
    }
    const bool skipChecks = std::exchange(skipFinishChecksOnce, false);
    if (skipChecks)
        qDebug() << "[NewCameraWizard] finishing without checks after save and exit";
    // The dialog's own done: the wizard's would validate the summary page
    // again, which finishes through here.
    if (!skipChecks && !passesFinishChecks())
        return;
    // A password typed into the address is kept now, and the user told when
    // it cannot be kept past this run.
    keepCameraPasswordOrSay(player ? player->cameraRecord().get() : nullptr, this);
    QDialog::done(QDialog::Accepted);
}

bool NewCameraWizard::passesFinishChecks()
{
    if (!player)
        return true;
    // An unusable alignment with a reason is the one thing asked about: the
    // other checks would only repeat it.
    if (player->alignmentStatus() == unusableStatus && !player->selectedAlignmentError().isEmpty())
        return confirmSelectedAlignment();
    return confirmPendingSteps() && confirmWarnings();
}

bool NewCameraWizard::confirmSelectedAlignment()
{
    const QString text = tr("The selected alignment cannot be used:")
        + u"<br/><br/><b>%1</b><br/><br/>"_s.arg(player->selectedAlignmentError().toHtmlEscaped())
        + tr("Click Yes to reset alignment to 'No Alignment' and close the wizard.");
    if (!askWarningTwoWay(tr("Invalid Alignment"), text, tr("Yes"), tr("No"), false, this))
        return false;
    player->selectAlignment(0);
    return true;
}

bool NewCameraWizard::confirmPendingSteps()
{
    const QStringList steps = pendingSetupSteps(true, true, true);
    if (steps.isEmpty())
        return true;
    const QString text =
        tr("Camera Setup Incomplete. Are you sure you wish to close? You still need to:") + htmlList(steps);
    return askWarningTwoWay(tr("Camera Setup Incomplete"), text, tr("Yes"), tr("No"), false, this);
}

bool NewCameraWizard::confirmWarnings()
{
    QStringList warnings;
    for (const Vision::StreamAlert& alert : player->alerts(playerConnected())) {
        if (alert.severity == warningSeverity)
            warnings.append(alert.message);
    }
    if (warnings.isEmpty())
        return true;
    const QString text = tr("The selected calibration or alignment has warnings:") + htmlList(warnings)
        + tr("Do you want to continue anyway?");
    return askWarningTwoWay(tr("Validation Warnings"), text, tr("Continue"), tr("Cancel"), false, this);
}
