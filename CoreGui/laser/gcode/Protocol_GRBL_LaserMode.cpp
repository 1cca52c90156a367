// The laser-mode guard of the GRBL family: the programs of the dynamic-power
// drivers switch the beam off between cuts only through the controller's laser
// mode, so a user job starts only while it is on (or unknown, with a warning).
#include "laser/gcode/Protocol_GRBL.h"

#include "base/UserQuestions.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

namespace {
constexpr int kLaserModeSetting = 32;
} // namespace

GrblLaserMode Protocol_GRBL::laserMode() const { return GrblLaserMode(laserModeState.load()); }

int Protocol_GRBL::SendJob(const QByteArray& data, int unused, bool isMachineControl)
{
    if (IsBusy() || !IsConnected())
        return TransferFailed;
    if (!isMachineControl) {
        if (const int refused = PrepareJobStart(); refused != TransferOk)
            return refused;
    }
    return Protocol_GCode::SendJob(data, unused, isMachineControl);
}

int Protocol_GRBL::PrepareJobStart()
{
    // Before the laser-mode check, which reads the listing: nothing goes.
    if (refusesUserJob())
        return TransferNothingDone;
    if (const int position = confirmPositionKnown(); position != TransferOk)
        return position;
    return checksLaserMode() ? confirmLaserMode() : TransferOk;
}

void Protocol_GRBL::commandHandedOver(const QByteArray& text)
{
    if (mayChangeGrblLaserMode(text))
        laserModeStale.store(true);
}

bool Protocol_GRBL::checksLaserMode() const
{
    return variablePower.load() == 1 && !grblPredatesLaserMode(firmwareName());
}

void Protocol_GRBL::checkLaserModeAtConnect(const Protocol_GCode_Thread& t)
{
    laserModeStale.store(false);
    // Without the settings fetch nothing was read: the first job reads it.
    if (!allowSettingsFetch.load() || !checksLaserMode()) {
        setLaserMode(GrblLaserMode::Unknown);
        return;
    }
    const GrblLaserMode mode = grblLaserModeOf(t.controllerSettingText(kLaserModeSetting));
    setLaserMode(mode);
    reportLaserMode(mode);
}

int Protocol_GRBL::confirmLaserMode()
{
    bool answered = true;
    if (laserMode() != GrblLaserMode::On || laserModeStale.load())
        answered = readSettingsListing();
    const GrblLaserMode mode = laserMode();
    if (mode == GrblLaserMode::Unknown)
        reportLaserMode(mode); // unknown is not off: the job runs
    if (mode != GrblLaserMode::Off)
        return TransferOk;
    // Each refusal below is told once, here: the caller adds no box of its own.
    if (!answered && !controllerAnswered()) {
        showWarningMessage(grblLaserModeTitle(), grblLaserModeNoAnswer(), false, false);
        return TransferNothingDone;
    }
    if (!showWarningMessage(grblLaserModeTitle(), grblLaserModeOffQuestion(), true, false))
        return TransferNothingDone;
    // Read back: only the controller's own listing says the change took.
    const bool sent = SendCommandLine(kGrblLaserModeOnCommand, true);
    if (!sent && !controllerAnswered()) {
        showWarningMessage(grblLaserModeTitle(), grblLaserModeNoAnswer(), false, false);
        return TransferNothingDone;
    }
    if (!sent || !readSettingsListing() || laserMode() != GrblLaserMode::On) {
        showWarningMessage(grblLaserModeTitle(),
                           controllerAnswered() ? grblLaserModeNotTurnedOn() : grblLaserModeNoAnswer(), false, false);
        return TransferNothingDone;
    }
    return TransferOk;
}

bool Protocol_GRBL::controllerAnswered() const
{
    // The last command handed over got its reply ("ok" or an error); one that
    // timed out, or could not be handed over behind an unanswered one, did not.
    return done.load();
}

bool Protocol_GRBL::readSettingsListing()
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return false;
    t->forgetSettingTexts(); // a listing without $32 must not show an older value
    const bool listed = SendCommandLine("$$\n", true);
    if (checksLaserMode())
        keepLaserModeRead(listed ? grblLaserModeOf(t->controllerSettingText(kLaserModeSetting))
                                 : GrblLaserMode::Unknown);
    return listed;
}

void Protocol_GRBL::keepLaserModeRead(GrblLaserMode read)
{
    // A failed read never makes a mode known to be off look safer.
    const bool keepOff =
        read == GrblLaserMode::Unknown && !laserModeStale.load() && laserMode() == GrblLaserMode::Off;
    laserModeStale.store(false);
    if (!keepOff)
        setLaserMode(read);
}

void Protocol_GRBL::setLaserMode(GrblLaserMode mode)
{
    if (laserModeState.exchange(int(mode)) != int(mode))
        emit laserModeChanged();
}

void Protocol_GRBL::reportLaserMode(GrblLaserMode mode) const
{
    ProtocolMsgCallback* callback = messageCallback();
    if (!callback)
        return;
    if (mode == GrblLaserMode::Off)
        callback->message(MsgError, grblLaserModeOffWarning());
    else if (mode == GrblLaserMode::Unknown)
        callback->message(MsgError, grblLaserModeUnknownWarning());
}
