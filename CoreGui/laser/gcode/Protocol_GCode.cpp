#include "laser/gcode/Protocol_GCode.h"

#include "laser/transport/Connection_Serial.h"
#include "laser/framework/DeviceSettingReads.h"
#include "base/UserQuestions.h"
#include "laser/gcode/GrblStartRefusal.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "device/UserDevice.h"

bool Protocol_GCode::Connect()
{
    if (const QJsonObject* s = deviceSettings(); s && CanUseG53())
        g53 = readSettingBool(*s, QStringLiteral("SupportsG53"), g53);
    LoadDeviceSettings();
    if (!connection.load())
        return false;
    startStreamThread(CreateStreamThread());
    return true;
}

QByteArray Protocol_GCode::HomeCommand() { return QByteArrayLiteral("G28.2\n"); }
QByteArray Protocol_GCode::PowerModeWord() { return QByteArrayLiteral("M4"); }
QByteArray Protocol_GCode::PositionQueryCommand() { return QByteArrayLiteral("?\n"); }
QByteArray Protocol_GCode::StatusQueryCommand() { return QByteArrayLiteral("?\n"); }
bool Protocol_GCode::SupportsSScale() { return true; }

float Protocol_GCode::GetSScale()
{
    if (const QJsonObject* s = deviceSettings())
        sScale = readSettingFloat(*s, QStringLiteral("S_Scale"), sScale);
    return sScale;
}

void Protocol_GCode::SetSScale(float value)
{
    sScale = value;
    if (UserDevice* record = device.load())
        record->Settings.insert(QStringLiteral("S_Scale"), double(value));
}

int Protocol_GCode::GetBaudRate()
{
    if (const QJsonObject* s = deviceSettings())
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
    return baudRate;
}

void Protocol_GCode::SetBaudRate(int rate)
{
    baudRate = rate;
    if (UserDevice* record = device.load())
        record->Settings.insert(QStringLiteral("BaudRate"), rate);
}

bool Protocol_GCode::refusesUserJob()
{
    const Protocol_GCode_Thread* t = streamThread();
    const QString refusal = t ? grblStartRefusal(t->reportedState()) : QString();
    if (refusal.isEmpty())
        return false;
    // Told once, here, before a byte of the job goes: the caller adds no box.
    showWarningMessage(grblStartRefusalTitle(), refusal, false, false);
    return true;
}

int Protocol_GCode::confirmPositionKnown()
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t || !t->positionMayBeLost.load())
        return TransferOk;
    enum Answer { HomeFirst, StartAnyway, Cancel };
    const int answer = askWarningThreeWay(positionMayBeLostTitle(), positionMayBeLostText(),
                                          {tr("Home"), tr("Start Anyway"), tr("Cancel")}, Cancel);
    if (answer == StartAnyway) {
        t->positionMayBeLost.store(false);
        return TransferOk;
    }
    if (answer == HomeFirst)
        Home(0.0f);
    return TransferNothingDone;
}

int Protocol_GCode::PrepareJobStart() { return refusesUserJob() ? TransferNothingDone : confirmPositionKnown(); }

int Protocol_GCode::SendJob(const QByteArray& data, int, bool isMachineControl)
{
    if (IsBusy() || !IsConnected())
        return TransferFailed;
    if (!isMachineControl && refusesUserJob())
        return TransferNothingDone;
    isUserJob.store(!isMachineControl);
    if (!done.load() && !waitForPreviousCommand())
        return TransferFailed;
    setPendingText({});
    setJobParts({data});
    streamThread()->forgetOwedRest(); // the user moved on from the last Stop
    commandHandedOver(data);
    handOverPending(true);
    return TransferOk;
}

bool Protocol_GCode::Pause()
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t || !connection.load())
        return false;
    if (const QByteArray hold = PauseCommand(); IsRealtimeCommand(t, hold)) {
        t->QueueRealtimeByte(quint8(hold.at(0)));
        return true;
    }
    if (!t->busy.load())
        return false;
    t->paused.store(true); // the stream holds itself
    return true;
}

bool Protocol_GCode::Resume()
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t || !connection.load())
        return false;
    const QByteArray resume = ResumeCommand();
    if (IsRealtimeCommand(t, resume))
        t->QueueRealtimeByte(quint8(resume.at(0)));
    else if (IsPaused())
        t->paused.store(false);
    else if (!resume.isEmpty())
        SendCommandLine(resume, false);
    return true;
}

bool Protocol_GCode::Stop() { return abortInAnyState(); }

bool Protocol_GCode::abortInAnyState()
{
    Protocol_GCode_Thread* t = streamThread();
    if (!t)
        return false; // not connected: nothing can carry an abort
    const QByteArray abort = abortLine();
    const bool running = t->busy.load() || pendingIsJob.load();
    if (abort.isEmpty()) {
        if (running) {
            reportMessage(MsgError, tr("%1 has no stop command: the moves already in the controller's buffer will "
                                       "still run.")
                                        .arg(GetDeviceName()));
            t->userAbort.store(true); // the stream ends; nothing more is sent
        }
        return running;
    }
    if (IsRealtimeCommand(t, abort)) {
        // A command handed over but not yet taken never goes after the abort.
        if (!pendingIsJob.load() && commandPending.exchange(false)) {
            lastReplyOk.store(false);
            done.store(true);
        }
        // Taken between any two bytes and answered or not, it goes at once
        // whatever the thread waits for (a stream, a command's reply that may
        // never come), and again after a reconnect until the board is at rest.
        t->queueAbort(quint8(abort.at(0)));
        if (running)
            t->userAbort.store(true); // the stream ends and the laser-off follows
        return IsConnected();
    }
    if (running) {
        t->userAbort.store(true); // the thread ends the stream and sends the abort itself
        return true;
    }
    return SendCommandLine(abort, true);
}
bool Protocol_GCode::AppendsProgramEnd() { return true; }
bool Protocol_GCode::DwellInMilliseconds() { return true; }

Connection_Serial* Protocol_GCode::keepConnection(Connection* transport)
{
    connection.store(transport);
    if (!transport || transport->GetKind() != ConnectionKind::Serial)
        return nullptr;
    return qobject_cast<Connection_Serial*>(transport);
}

void Protocol_GCode::openTextSerial(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (const QJsonObject* s = deviceSettings()) {
        baudRate = readSettingInt(*s, QStringLiteral("BaudRate"), baudRate);
        enableDtr = readSettingBool(*s, QStringLiteral("EnableDTR"), enableDtr);
    }
    if (serial) {
        serial->setBaudRate(baudRate);
        serial->setEnableDtr(enableDtr);
        serial->setTextBased(true);
    }
    transport->Open();
}

QByteArray Protocol_GCode::coolantAirAssist(bool on) const
{
    if (!on)
        return QByteArrayLiteral("M9\n");
    const QJsonObject* s = deviceSettings();
    const bool m7 = s && readSettingBool(*s, QStringLiteral("AirAssistM7"), false);
    return m7 ? QByteArrayLiteral("M7\n") : QByteArrayLiteral("M8\n");
}

QByteArray Protocol_GCode::powerValue(float percent) const
{
    QByteArray text;
    AppendNumber(percent / 100.0f * sScale, 1, text);
    return text;
}
