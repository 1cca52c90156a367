#include "laser/galvo/Protocol_Galvo.h"

#include "device/MotionSimSettings.h"
#include "device/UserDevice.h"
#include "laser/framework/BoardMotorInfo.h"
#include "laser/framework/GalvoBoardUsbIds.h"
#include "laser/galvo/GalvoFieldTransform.h"

#include <algorithm>

namespace {

// JCZ boards of this type have two sources and choose between them themselves.
constexpr int dualSourceBoardType = 7;

} // namespace

Protocol_Galvo::Protocol_Galvo(GalvoKind kind) : galvoKind(kind), galvo(kind)
{
    updateFieldTransform();
}

Protocol_Galvo::~Protocol_Galvo() = default;

QString Protocol_Galvo::GetDeviceName()
{
    switch (galvoKind) {
    case GalvoKind::Kqw:
        return QStringLiteral("KQWFiber");
    case GalvoKind::Jcz:
        return QStringLiteral("JCZFiber");
    case GalvoKind::EzCad3:
        break;
    }
    return QStringLiteral("EZCad 3");
}

bool Protocol_Galvo::GetUsbIds(QList<quint32>& ids)
{
    if (galvoKind == GalvoKind::Jcz) {
        for (const GalvoUsbId& id : jczBoardUsbIds)
            ids << id.packed();
        return true;
    }
    if (galvoKind == GalvoKind::EzCad3) {
        ids << ezCad3BoardUsbId.packed();
        return true;
    }
    return false; // the KQW library finds its cards itself
}

QStringList Protocol_Galvo::GetJobFileExtensions()
{
    if (galvoKind == GalvoKind::Kqw)
        return {};
    return {QString()};
}

void Protocol_Galvo::LoadDeviceSettings()
{
    UserDevice* record = attachedDevice();
    if (!record)
        return;
    loadGalvoDeviceSettings(galvo, galvoKind, *record);
    if (galvoKind == GalvoKind::Kqw)
        return; // the card's set-up hands these to the library
    handOverSettings();
    updateLensCorrection();
    updateFieldTransform();
}

void Protocol_Galvo::updateLensCorrection()
{
    correction.update(galvo, galvoKind);
    if (galvoKind != GalvoKind::Kqw)
        correctionRebuilt();
}

void Protocol_Galvo::updateFieldTransform()
{
    fieldTransform = galvoFieldTransform(galvo, galvoKind, correction.valid);
}

void Protocol_Galvo::ResetFieldCorrection()
{
    galvo.correctionFile.clear();
    galvo.fieldSize = 100.0f;
    galvo.fieldOffsetX = 0.0f;
    galvo.fieldOffsetY = 0.0f;
    galvo.fieldAngle = 0.0f;
    galvo.galvo1IsX = true;
    galvo.galvo1 = GalvoFactors();
    galvo.galvo2 = GalvoFactors();
    if (galvoKind == GalvoKind::Kqw)
        return; // the card's next set-up takes the neutral field
    updateLensCorrection();
    updateFieldTransform();
}

bool Protocol_Galvo::ReadMotionParams(MotionSimSettings& params)
{
    if (galvoKind == GalvoKind::EzCad3)
        return false;
    params.initGalvo();
    params.rapidSpeed = galvo.motion.jumpSpeed;
    return true;
}

// The UV source is type 2 on KQW and JCZ boards and type 6 on EZCad 3 boards.
bool Protocol_Galvo::FinePulseWidth()
{
    return galvo.laserType == (galvoKind == GalvoKind::EzCad3 ? 6 : 2);
}

bool Protocol_Galvo::SupportsPulseWidth()
{
    if (FinePulseWidth())
        return true;
    if (galvoKind == GalvoKind::EzCad3)
        return galvo.laserType == 2 && galvo.qPulseWidthEnabled;
    // MOPA fibre sources
    return galvo.laserType == 1 && (galvo.fiberType == 1 || galvo.fiberType == 3) && galvo.qPulseWidthEnabled;
}

bool Protocol_Galvo::SupportsMaxPower()
{
    return !FinePulseWidth();
}

bool Protocol_Galvo::HasSecondLaserPort()
{
    return galvoKind != GalvoKind::EzCad3 && galvo.chooseLaser2.bit != -1;
}

bool Protocol_Galvo::CanAutoSelectLaser2()
{
    return galvoKind == GalvoKind::Jcz && boardType() == dualSourceBoardType;
}

bool Protocol_Galvo::HasFocusLight()
{
    return galvoKind == GalvoKind::Kqw && galvo.focusLight.bit != -1;
}

int Protocol_Galvo::GetInputPorts()
{
    if (galvoKind == GalvoKind::EzCad3)
        return galvo.inputMask | galvo.outputMask;
    return 0xFFFF;
}

bool Protocol_Galvo::GetFocusPosition(float* position)
{
    if (galvoKind != GalvoKind::EzCad3 || !position || !(galvo.focusPos > 0.0f))
        return false;
    *position = galvo.focusPos;
    return true;
}

bool Protocol_Galvo::GetBoardMotors(QList<BoardMotorInfo>& motors)
{
    if (galvoKind != GalvoKind::EzCad3 || !galvo.hasMotorConfig || galvo.motorCount < 1)
        return false;
    motors.clear();
    const int count = std::min(galvo.motorCount, int(galvo.motors.size()));
    for (int i = 0; i < count; ++i) {
        const MotorRecord& m = galvo.motors[size_t(i)];
        motors << BoardMotorInfo{m.output,   m.enabled,  m.stepsPerUnit, m.pulsesPerRevolution,
                                 m.minSpeed, m.maxSpeed, m.accelTimeMs,  m.homingUsed};
    }
    return true;
}

void Protocol_Galvo::setFrameShift(const Point2& offset)
{
    frameShiftX = galvo.redDotOffsetX - galvo.fieldSize / 2.0f + offset.x;
    frameShiftY = galvo.redDotOffsetY - galvo.fieldSize / 2.0f + offset.y;
}

float Protocol_Galvo::SetFramePath(const FramePointList& outline, const Point2& offset, bool)
{
    if (redLightLoopActive)
        endRedLightLoop();
    framePath = outline;
    frameCursor = 0;
    setFrameShift(offset);
    return 0.0f;
}

void Protocol_Galvo::ResetFramePath()
{
    frameCursor = 0;
    setFrameShift({});
    framePath.clear();
    redLightLoopActive = false;
}

void Protocol_Galvo::StopMarking()
{
    redLightLoopActive = false;
    framePath.clear();
    frameCursor = 0;
}

int Protocol_Galvo::SendJob(const QByteArray&, int, bool)
{
    return lastJobStarted ? TransferOk : TransferFailed;
}
