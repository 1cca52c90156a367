#pragma once

#include <QtGlobal>

#include <array>

// The opcodes of the EZCad 3 boards. List commands (0x8000 and above) go into
// the 3072-byte lists the board stores and executes; immediate commands are
// single records, and only the queries among them are answered.
enum class Ez3ListOp : quint16 {
    SetMO = 0x8002,
    SetLaserDelays = 0x8005,
    SetPower = 0x8006,
    SetQPeriod = 0x8008,
    SetPulseWidth = 0x800C,
    Op8016 = 0x8016,
    SetJumpSpeed = 0x8021,
    SetMarkSpeed = 0x8022,
    SetJumpDelays = 0x8023,
    JumpTo = 0x8041,
    MarkTo = 0x8061,
    EndOfList = 0x8081,
    Delay = 0x8082,
    Op80D5 = 0x80D5,
    Op80D6 = 0x80D6,
    Op80D7 = 0x80D7,
};

enum class Ez3Command : quint16 {
    SetListSize = 0x01,
    StartList = 0x03,
    StopList = 0x04,
    PauseList = 0x05,
    ResumeList = 0x06,
    Op09 = 0x09,
    Op0A = 0x0A,
    Op0D = 0x0D,
    ListSent = 0x19,
    Op21 = 0x21,
    SetAlwaysOpenMO = 0x22,
    SetPwmDivider = 0x27,
    SetPwmOnDelay = 0x2A,
    SetRedPointer = 0x2B,
    LaserOption = 0x2C,
    LaserBase = 0x2F,
    SetHighFrequency = 0x35,
    SetLaserTiming = 0x36,
    Op37 = 0x37,
    SetPulseWidthReverse = 0x38,
    Op39 = 0x39,
    SetFpk = 0x3A,
    CorrectionHeader = 0x41,
    CorrectionEntry = 0x42,
    CorrectionEnd = 0x43,
    CorrectionEnable = 0x44,
    Op48 = 0x48,
    ReadStatus = 0x51,
    ReadLaserStatus = 0x52,
    ReadInputs = 0x5A,
    ReadBoardString = 0x64,
    ReadBoardInfo = 0x65,
    ReadBoardInfo2 = 0x66,
    ReadAxisStatus = 0x68,
    ReadAxisPosition = 0x69,
    Op70 = 0x70,
    SetScannerFlags = 0x81,
    Op82 = 0x82,
    SetScannerScale = 0x83,
    SetScannerType = 0x84,
    WriteOutputs = 0x89,
    Op8C = 0x8C,
    Op8F = 0x8F,
    Op91 = 0x91,
    SetInPosition = 0x92,
    SetStartMarkInput = 0x93,
    OpAD = 0xAD,
    OpD5 = 0xD5,
    SetTransformRow = 0xF1,
    Op17E = 0x17E,
    SetFlyTrigger = 0x188,
    Op189 = 0x189,
    Op18A = 0x18A,
    SetFilterTime = 0x18D,
    AxisMoveTo = 0x1B2,
    AxisHome = 0x1B4,
    AxisReset = 0x1B6,
    AxisSetSwitches = 0x1B7,
    AxisSetSpeeds = 0x1BA,
    AxisSetAccel = 0x1BB,
    SetStepperPulseWidth = 0x1BD,
};

enum class Ez3LinkState : int {
    Disconnected = 0,
    Connected = 1, // open, start-up not yet run
    Ready = 3,
    Running = 4, // a list job is active
};

// What the driver asks of the worker; the worker returns the field to None
// when it has served the request.
enum class Ez3Request : int {
    None = 0,
    SendCorrection = 1,
    StartJob = 2,
    Pause = 3,
    Resume = 4,
    Stop = 5,
    MoveExternalAxis = 7,
    HomeExternalAxis = 8,
    SignalDone = 10,
};

// The board's laser alarm codes (E3C_ReadLaserStatus).
enum class Ez3LaserAlarm : int {
    Temperature = 0,
    None = 1,
    BackReflection = 2,
    System = 3,
    PowerSupply = 4,
    NotReady = 5,
};

// The word each tagged query carries, taken in turn. The board echoes it;
// the values are ours, distinct so a stale reply is told apart in a trace.
inline constexpr std::array<quint16, 32> ez3TagWords{
    0x1A01, 0x2B02, 0x3C03, 0x4D04, 0x5E05, 0x6F06, 0x7A07, 0x8B08, 0x9C09, 0xAD0A, 0xBE0B,
    0xCF0C, 0xD10D, 0xE20E, 0xF30F, 0x1410, 0x2511, 0x3612, 0x4713, 0x5814, 0x6915, 0x7A16,
    0x8B17, 0x9C18, 0xAD19, 0xBE1A, 0xCF1B, 0xD01C, 0xE11D, 0xF21E, 0x031F, 0x1420,
};

inline constexpr int ez3RecordSize = 12;
inline constexpr int ez3ListSize = 3072;
inline constexpr int ez3ReplySize = 8;
inline constexpr int ez3MotorOutputs = 6; // motor outputs 1 to 6
