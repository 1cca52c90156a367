#pragma once

#include <QtGlobal>

// The opcodes of the JCZ LMC boards. List commands (0x8000 and above) go into
// the 3072-byte lists the board stores and executes; immediate commands are
// single records, each answered with an 8-byte reply.
enum class JczListOp : quint16 {
    JumpTo = 0x8001,
    EndOfList = 0x8002,
    LaserOnTime = 0x8003,
    Delay = 0x8004,
    MarkTo = 0x8005,
    JumpSpeed = 0x8006,
    LaserOnDelay = 0x8007,
    LaserOffDelay = 0x8008,
    SetPeriod = 0x800A,
    PulseOnTime = 0x800B,
    MarkSpeed = 0x800C,
    JumpDelay = 0x800D,
    PolygonDelay = 0x800F,
    WriteOutputs = 0x8011,
    FiberPower = 0x8012,
    SetFiberPeriod = 0x801B,
    VariablePower = 0x801C,
    FirstPulseKiller = 0x801E,
    MasterOscillator = 0x8021,
    FiberPulseWidth = 0x8026,
    ListStart = 0x8051,
    SelectSource = 0x8053,
};

enum class JczCommand : quint16 {
    BeginParameters = 0x0003,
    EndCorrection = 0x0004,
    ExecuteList = 0x0005,
    SetPwmPeriod = 0x0006,
    QueryStatus = 0x0007,
    QueryBoard = 0x0009,
    GetPosition = 0x000C,
    GotoPosition = 0x000D,
    CorrectionEntry = 0x0010,
    PrepareRun = 0x0012,
    ResumeList = 0x0013,
    BeginCorrection = 0x0015,
    SetLastList = 0x0016,
    StartupOption17 = 0x0017,
    ListSent = 0x0019,
    StartupOption1A = 0x001A,
    SetLaserMode = 0x001B,
    StartupOption1C = 0x001C,
    SetTickle = 0x001D,
    SetMaxFreqPeriod = 0x001E,
    StopExecution = 0x001F,
    PauseList = 0x0020,
    WriteOutputs = 0x0021,
    SetLevel22 = 0x0022,
    SourceOption23 = 0x0023,
    ReadInputs = 0x0025,
    SetAxisMotion = 0x0026,
    SetAxisOrigin = 0x0027,
    HomeAxis = 0x0028,
    MoveAxis = 0x0029,
    GetAxisPosition = 0x002A,
    StartupOption2E = 0x002E,
    FiberOption2F = 0x002F,
    FiberOption30 = 0x0030,
    Lmc2Option31 = 0x0031,
    SetFieldScale = 0x0032,
    SetMasterOscillator = 0x0033,
    FiberQuery34 = 0x0034,
    StartupOption3A = 0x003A,
    SetSimmer = 0x003C,
    Lmc2Option40 = 0x0040,
    JobEndOption41 = 0x0041,
    Lmc2DigitalOption66 = 0x0066,
    ReadConfigWord = 0x0069,
};

// Status bits of byte 6 of a reply.
enum JczStatusBit : quint8 {
    JczStatusBusy = 0x04,
    JczStatusPaused = 0x08,
    JczStatusReady = 0x20,
    JczStatusAxisBusy = 0x40,
};

enum class JczLinkState : int {
    Disconnected = 0,
    Connected = 1, // open, board not yet identified
    Ready = 3,
    Running = 4, // a job executes
};

// What the driver asks of the worker; the worker returns the field to Idle
// when it has served the request.
enum class JczRequest : int {
    Idle = 0,
    ResendParams = 1,
    JobQueued = 2,
    Pause = 3,
    Resume = 4,
    Stop = 5,
    AxisMove = 7,
    AxisHome = 8,
    AxisReadPosition = 9,
    SignalDone = 10,
};

enum class JczBoardType : int {
    Unknown = 0,
    Lmc2Lite = 1,
    Lmc2LiteDigital = 2,
    UsbLite = 3,
    Lmc4 = 4,
    Lmc4Digital = 5,
    LmcDynamic = 6,
    UsbLiteDualSource = 7,
};

// Bytes of one command record and of one list transfer.
inline constexpr int jczRecordSize = 12;
inline constexpr int jczListSize = 3072;
inline constexpr int jczBoardCentre = 0x8000;
// The USB product id of a board whose microcontroller has no firmware yet.
inline constexpr quint16 jczProductWithoutFirmware = 0x9980;
