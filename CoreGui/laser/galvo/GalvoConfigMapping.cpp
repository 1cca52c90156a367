#include "laser/galvo/GalvoConfigMapping.h"

#include <QCoreApplication>

namespace {

using Kind = GalvoValueKind;

// A row's label as written here; translated when the summary shows it.
constexpr GalvoConfigLabel label(const char* text, const char* disambiguation = nullptr)
{
    return {text, disambiguation};
}

struct Row {
    const char* key;
    const char* target;
    Kind kind;
    const char* unit;
    GalvoConfigLabel label;
};

template <typename Rows>
QMap<QString, GalvoConfigMapping> keyed(const Rows& rows)
{
    QMap<QString, GalvoConfigMapping> mapping;
    for (const Row& row : rows)
        mapping.insert(QString::fromLatin1(row.key),
                       {QByteArray(row.target), row.kind, QString::fromUtf8(row.unit), row.label});
    return mapping;
}

// The eight pen defaults, which the EZCad importers add to their values
// under their setting keys.
QList<Row> penDefaultRows()
{
    return {
        {"Default_LaserOn_TC", "Default_LaserOn_TC", Kind::Integer, "uS", label("Laser On Delay uS")},
        {"Default_LaserOff_TC", "Default_LaserOff_TC", Kind::Integer, "uS", label("Laser Off Delay uS")},
        {"Default_End_TC", "Default_End_TC", Kind::Integer, "uS", label("End Delay uS")},
        {"Default_Polygon_TC", "Default_Polygon_TC", Kind::Integer, "uS", label("Polygon Delay uS")},
        {"Default_JumpSpeed", "Default_JumpSpeed", Kind::Float, "mm/sec", label("Jump Speed")},
        {"Default_MinJumpDelay", "Default_MinJumpDelay", Kind::Integer, "uS", label("Min Jump Delay uS")},
        {"Default_MaxJumpDelay", "Default_MaxJumpDelay", Kind::Integer, "uS", label("Max Jump Delay uS")},
        {"Default_MaxJumpDistance", "Default_MaxJumpDistance", Kind::Integer, "mm", label("Max Jump Distance")},
    };
}

constexpr GalvoConfigLabel openMoDelay()
{
    return label("Open MO Delay", "MO = Master Oscillator (noun), Delay is how long to wait for the MO to open.");
}

} // namespace

QString GalvoConfigMapping::label() const
{
    return QCoreApplication::translate("GalvoConfigMapping", labelSource.text, labelSource.disambiguation);
}

namespace {

QMap<QString, GalvoConfigMapping> ezcad2Mapping()
{
    const QList<Row> rows = QList<Row>{
        {"LASERTYPE", "Laser_Type", Kind::Integer, "", label("Laser Type")},
        {"m_nIPGSerialNo", "Laser_FiberType", Kind::Integer, "", label("Fiber Source Type")},
        {"FIELDSIZE", "UserDeviceDef.Size", Kind::Float, "mm", label("Field Size")},
        {"FIELDANGLE", "FieldAngle", Kind::Float, "\u00B0", label("Field Angle")},
        {"GALVOX", "Galvo_1_is_X", Kind::Bool, "", label("Galvo 1 is X")},
        {"GALVODISTOR0", "Galvo_1_Bulge", Kind::Float, "", label("Galvo 1 Bulge")},
        {"GALVODISTOR1", "Galvo_2_Bulge", Kind::Float, "", label("Galvo 2 Bulge")},
        {"GALVOHORVER0", "Galvo_1_Skew", Kind::Float, "", label("Galvo 1 Skew")},
        {"GALVOHORVER1", "Galvo_2_Skew", Kind::Float, "", label("Galvo 2 Skew")},
        {"GALVOTRAPEDISTOR0", "Galvo_1_Trapezoid", Kind::Float, "", label("Galvo 1 Trapezoid")},
        {"GALVOTRAPEDISTOR1", "Galvo_2_Trapezoid", Kind::Float, "", label("Galvo 2 Trapezoid")},
        {"GALVOASPECT0", "Galvo_1_Scale", Kind::Float, "%", label("Galvo 1 Scale")},
        {"GALVOASPECT1", "Galvo_2_Scale", Kind::Float, "%", label("Galvo 2 Scale")},
        {"GALVONEGATE0", "Galvo_1_Sign", Kind::Float, "", label("Galvo 1 Negate")},
        {"GALVONEGATE1", "Galvo_2_Sign", Kind::Float, "", label("Galvo 2 Negate")},
        {"ENPWMOUT", "Laser_PWMEnabled", Kind::Bool, "", label("Enable PWM")},
        {"MAXPWMFREQ", "Laser_MaxFreq", Kind::Float, "kHz", label("Max Freq")},
        {"MINPWMFREQ", "Laser_MinFreq", Kind::Float, "kHz", label("Min Freq")},
        {"ENPWMTICK", "Laser_TickleEnable", Kind::Bool, "", label("Enable Tickle")},
        {"PWMTICKPERIOD", "Laser_TickleFreq", Kind::Float, "kHz", label("Tickle Frequency")},
        {"PWMTICKPULSEWIDTH", "Laser_TicklePulse", Kind::Float, "us", label("Tickle Pulse")},
        {"ENCO2FPK", "Laser_CO2FPKEnable", Kind::Bool, "", label("Enable CO2 FPK")},
        {"CO2FPKSTARTPOWER", "Laser_CO2FPKStart", Kind::Float, "%", label("FPK Start Power")},
        {"CO2FPKINCPOWER", "Laser_CO2FPKIncrement", Kind::Float, "%", label("FPK Increment Power")},
        {"SPISIMMERCUR", "Laser_SPI_Simmer", Kind::Float, "%", label("SPI Simmer Current")},
        {"m_bEnableIPGSetPulseWidth", "Laser_QPulseWidthEnabled", Kind::Bool, "", label("Enable Q-Pulse Width")},
        {"m_nIPGOpenMoDelayTimeMs", "Laser_OpenMODelay", Kind::Float, "ms", openMoDelay()},
        {"STARTMARKPORT", "StartMarkPortBit", Kind::Integer, "", label("Start Marking Port")},
        {"REDLIGHTINPORT", "StartFramePortBit", Kind::Integer, "", label("Start Framing Port")},
        {"m_nMarkStartPortLowValid", "StartMarkBitHigh", Kind::Bool, "", label("Start Mark High/Low")},
        {"m_nLaserReadyOutport", "ReadyPortBit", Kind::Integer, "", label("Ready Light Port")},
        {"m_nLaserReadyOutportLowValid", "ReadyBitHigh", Kind::Bool, "", label("Ready Light High/Low")},
        {"DOORINPORT", "DoorProtectPortBit", Kind::Integer, "", label("Door Protect Switch Input")},
        {"m_nDoorInportLowValid", "DoorProtectBitHigh", Kind::Bool, "", label("Door Protect High/Low")},
        {"MARKFINISHOUTPORT", "DoneMarkPortBit", Kind::Integer, "", label("Done Mark Port")},
        {"m_nMarkFinishOutportLowValid", "DoneMarkBitHigh", Kind::Bool, "", label("Done Mark Input High/Low")},
        {"m_nMarkFinishPulseTimeMs", "DoneMarkDuration", Kind::Integer, "", label("Done Mark Pulse Duration (ms)")},
        {"MARKOUTPORT", "BusyPortBit", Kind::Float, "", label("Laser Busy Port")},
        {"m_nMarkOutportLowValid", "BusyBitHigh", Kind::Bool, "", label("Laser Busy Light High/Low")},
        {"REDLIGHTOUTPORT", "RedLightPortBit", Kind::Integer, "", label("Red Light Port")},
        {"m_nRedLightOutportLowValid", "RedLightBitHigh", Kind::Bool, "", label("Red Dot High/Low")},
        {"REDALWAYSSHOW", "RedLightAlways", Kind::Bool, "", label("Red Dot Always On")},
        {"REDLIGHTSPEED", "FrameSpeed", Kind::Float, "mm/s", label("Frame Speed")},
        {"REDLIGHTOFFSETX", "RedDotOffsetX", Kind::Float, "mm", label("Red Dot Offset X")},
        {"REDLIGHTOFFSETY", "RedDotOffsetY", Kind::Float, "mm", label("Red Dot Offset Y")},
        {"REDLIGHTSCALE", "RedDotScaleX", Kind::Float, "", label("Red Dot Scale X")},
        {"REDLIGHTSCALEY", "RedDotScaleY", Kind::Float, "", label("Red Dot Scale Y")},
        {"AFTERPOSX", "RedDotRestX", Kind::Float, "mm", label("Red Dot Rest Pos X")},
        {"AFTERPOSY", "RedDotRestY", Kind::Float, "mm", label("Red Dot Rest Pos Y")},
        {"ENABLECORFILE", "EnableCorFile", Kind::Bool, "", label("Use COR File")},
        {"CORFILE", "CorrectionFile", Kind::Text, "", label("Correction File")},
    } + penDefaultRows();
    return keyed(rows);
}

} // namespace

// Built once: the labels are translated when shown.
const QMap<QString, GalvoConfigMapping>& ezcad2ConfigMapping()
{
    static const QMap<QString, GalvoConfigMapping> mapping = ezcad2Mapping();
    return mapping;
}

const QStringList& ezcad2SummaryOrder()
{
    static const QStringList order{
        "LASERTYPE", "m_nIPGSerialNo", "FIELDSIZE", "FIELDANGLE", "ENPWMOUT", "MINPWMFREQ", "MAXPWMFREQ",
        "m_bEnableIPGSetPulseWidth", "m_nIPGOpenMoDelayTimeMs", "CORFILE", "GALVOX", "GALVONEGATE0", "GALVOASPECT0",
        "GALVODISTOR0", "GALVOHORVER0", "GALVOTRAPEDISTOR0", "GALVONEGATE1", "GALVOASPECT1", "GALVODISTOR1",
        "GALVOHORVER1", "GALVOTRAPEDISTOR1", "REDLIGHTSPEED", "REDALWAYSSHOW", "REDLIGHTOFFSETX", "REDLIGHTOFFSETY",
        "REDLIGHTSCALE", "REDLIGHTSCALEY", "AFTERPOSX", "AFTERPOSY", "ENPWMTICK", "PWMTICKPERIOD",
        "PWMTICKPULSEWIDTH", "ENCO2FPK", "CO2FPKSTARTPOWER", "CO2FPKINCPOWER", "STARTMARKPORT",
        "m_nMarkStartPortLowValid", "m_nLaserReadyOutport", "m_nLaserReadyOutportLowValid", "DOORINPORT",
        "m_nDoorInportLowValid", "MARKFINISHOUTPORT", "m_nMarkFinishOutportLowValid", "REDLIGHTOUTPORT",
        "m_nRedLightOutportLowValid"};
    return order;
}

namespace {

QMap<QString, GalvoConfigMapping> pymCadMapping()
{
    const Row rows[] = {
        {"LASERTYPE", "Laser_Type", Kind::Integer, "", label("Laser Type")},
        {"FIBERTYPE", "Laser_FiberType", Kind::Integer, "", label("Fiber Source Type")},
        {"LEN_WORKSIZE", "UserDeviceDef.Size", Kind::Float, "mm", label("Field Size")},
        {"LEN_ROTATEANGLE", "FieldAngle", Kind::Float, "\u00B0", label("Field Angle")},
        {"LEN_XYFLIP", "Galvo_1_is_X", Kind::Bool, "", label("Galvo 1 is X")},
        {"LEN_BUCKETX", "Galvo_1_Bulge", Kind::Float, "", label("Galvo 1 Bulge")},
        {"LEN_BUCKETY", "Galvo_2_Bulge", Kind::Float, "", label("Galvo 2 Bulge")},
        {"LEN_PRRLX", "Galvo_1_Skew", Kind::Float, "", label("Galvo 1 Skew")},
        {"LEN_PRRLY", "Galvo_2_Skew", Kind::Float, "", label("Galvo 2 Skew")},
        {"LEN_TRAPEX", "Galvo_1_Trapezoid", Kind::Float, "", label("Galvo 1 Trapezoid")},
        {"LEN_TRAPEY", "Galvo_2_Trapezoid", Kind::Float, "", label("Galvo 2 Trapezoid")},
        {"LEN_SCALEX", "Galvo_1_Scale", Kind::Float, "%", label("Galvo 1 Scale")},
        {"LEN_SCALEY", "Galvo_2_Scale", Kind::Float, "%", label("Galvo 2 Scale")},
        {"LEN_XINVERT", "Galvo_1_Sign", Kind::Float, "", label("Galvo 1 Negate")},
        {"LEN_YINVERT", "Galvo_2_Sign", Kind::Float, "", label("Galvo 2 Negate")},
        {"OPC_ENPWMOUT", "Laser_PWMEnabled", Kind::Bool, "", label("Enable PWM")},
        {"MAXPWMFREQ", "Laser_MaxFreq", Kind::Float, "kHz", label("Max Freq")},
        {"MINPWMFREQ", "Laser_MinFreq", Kind::Float, "kHz", label("Min Freq")},
        {"ENPWMTICK", "Laser_TickleEnable", Kind::Bool, "", label("Enable Tickle")},
        {"OPC_PWMTICKPERIOD", "Laser_TickleFreq", Kind::Float, "kHz", label("Tickle Frequency")},
        {"OPC_PWMTICKPULSEWIDTH", "Laser_TicklePulse", Kind::Float, "us", label("Tickle Pulse")},
        {"OPC_ENCO2FPK", "Laser_CO2FPKEnable", Kind::Bool, "", label("Enable CO2 FPK")},
        {"OPC_CO2FPKSTARTPOWER", "Laser_CO2FPKStart", Kind::Float, "%", label("FPK Start Power")},
        {"OPC_CO2FPKINCPOWER", "Laser_CO2FPKIncrement", Kind::Float, "%", label("FPK Increment Power")},
        {"OPC_SPISIMMERCUR", "Laser_SPI_Simmer", Kind::Float, "%", label("SPI Simmer Current")},
        {"m_bEnableIPGSetPulseWidth", "Laser_QPulseWidthEnabled", Kind::Bool, "", label("Enable Q-Pulse Width")},
        {"OPC_MoDelay", "Laser_OpenMODelay", Kind::Float, "ms", openMoDelay()},
        {"STARTMARKPORT", "StartMarkPortBit", Kind::Float, "", label("Start Marking Port")},
        {"MarkInPortLowValid", "StartMarkBitHigh", Kind::Bool, "", label("Start Mark High/Low")},
        {"m_nLaserReadyOutport", "ReadyPortBit", Kind::Integer, "", label("Ready Light Port")},
        {"m_nLaserReadyOutportLowValid", "ReadyBitHigh", Kind::Bool, "", label("Ready Light High/Low")},
        {"DOORINPORT", "DoorProtectPortBit", Kind::Float, "", label("Door Protect Switch Input")},
        {"DoorInportLowValid", "DoorProtectBitHigh", Kind::Bool, "", label("Door Protect High/Low")},
        {"MKENDOUTPORT", "DoneMarkPortBit", Kind::Float, "", label("Done Mark Port")},
        {"m_nMarkFinishOutportLowValid", "DoneMarkBitHigh", Kind::Bool, "", label("Done Mark Input High/Low")},
        {"MARKOUTPORT", "BusyPortBit", Kind::Float, "", label("Laser Busy Port")},
        {"MKENDOUTPORTLOWVAL", "BusyBitHigh", Kind::Bool, "", label("Laser Busy Light High/Low")},
        {"REDLIGHTOUTPORT", "RedLightPortBit", Kind::Integer, "", label("Red Light Port")},
        {"nRedLightOutportLowValid", "RedLightBitHigh", Kind::Bool, "", label("Red Dot High/Low")},
        {"REDALWAYSSHOW", "RedLightAlways", Kind::Bool, "", label("Red Dot Always On")},
        {"REDLIGHTSPEED", "FrameSpeed", Kind::Float, "mm/s", label("Frame Speed")},
        {"REDLIGHTOFFSETX", "RedDotOffsetX", Kind::Float, "mm", label("Red Dot Offset X")},
        {"REDLIGHTOFFSETY", "RedDotOffsetY", Kind::Float, "mm", label("Red Dot Offset Y")},
        {"REDLIGHTSCALEX", "RedDotScaleX", Kind::Float, "", label("Red Dot Scale X")},
        {"REDLIGHTSCALEY", "RedDotScaleY", Kind::Float, "", label("Red Dot Scale Y")},
        {"AFTERPOSX", "RedDotRestX", Kind::Float, "mm", label("Red Dot Rest Pos X")},
        {"AFTERPOSY", "RedDotRestY", Kind::Float, "mm", label("Red Dot Rest Pos Y")},
        {"ENABLECORFILE", "EnableCorFile", Kind::Bool, "", label("Use COR File")},
        {"CORFILE", "CorrectionFile", Kind::Text, "", label("Correction File")},
        {"OPENDEPLAY_000", "Default_LaserOn_TC", Kind::Integer, "uS", label("Laser On Delay uS")},
        {"SHUTDEPLAY_000", "Default_LaserOff_TC", Kind::Integer, "uS", label("Laser Off Delay uS")},
        {"ENDDEPLAY_000", "Default_End_TC", Kind::Integer, "uS", label("End Delay uS")},
        {"CORNERDEPLAY_000", "Default_Polygon_TC", Kind::Integer, "uS", label("Polygon Delay uS")},
        {"ADV_JUMPSPEED_000", "Default_JumpSpeed", Kind::Float, "mm/sec", label("Jump Speed")},
        {"ADV_JUMPMINDELAY_000", "Default_MinJumpDelay", Kind::Integer, "uS", label("Min Jump Delay uS")},
        {"ADV_JUMPMAXDELAY_000", "Default_MaxJumpDelay", Kind::Integer, "uS", label("Max Jump Delay uS")},
        {"ADV_JUMPMAXDISTANCE_000", "Default_MaxJumpDistance", Kind::Integer, "mm", label("Max Jump Distance")},
    };
    return keyed(rows);
}

} // namespace

// Built once: the labels are translated when shown.
const QMap<QString, GalvoConfigMapping>& pymCadConfigMapping()
{
    static const QMap<QString, GalvoConfigMapping> mapping = pymCadMapping();
    return mapping;
}

const QStringList& pymCadSummaryOrder()
{
    static const QStringList order{
        "LASERTYPE", "LEN_WORKSIZE", "LEN_ROTATEANGLE", "OPC_ENPWMOUT", "MINPWMFREQ", "MAXPWMFREQ",
        "m_bEnableIPGSetPulseWidth", "OPC_MoDelay", "COR_FILENAME", "LEN_XYFLIP", "LEN_XINVERT", "LEN_SCALEX",
        "LEN_BUCKETX", "LEN_PRRLX", "LEN_TRAPEX", "LEN_YINVERT", "LEN_SCALEY", "LEN_BUCKETY", "LEN_PRRLY",
        "LEN_TRAPEY", "REDLIGHTSPEED", "REDALWAYSSHOW", "REDLIGHTOFFSETX", "REDLIGHTOFFSETY", "REDLIGHTSCALEX",
        "REDLIGHTSCALEY", "AFTERPOSX", "AFTERPOSY", "ENPWMTICK", "OPC_PWMTICKPERIOD", "OPC_PWMTICKPULSEWIDTH",
        "OPC_ENCO2FPK", "OPC_CO2FPKSTARTPOWER", "OPC_CO2FPKINCPOWER", "STARTMARKPORT", "MarkInPortLowValid",
        "m_nLaserReadyOutport", "m_nLaserReadyOutportLowValid", "DOORINPORT", "DoorInportLowValid", "MKENDOUTPORT",
        "MKENDOUTPORTLOWVAL", "REDLIGHTOUTPORT", "nRedLightOutportLowValid"};
    return order;
}

namespace {

// The EZCad 3 rows in the order they are made; the summary order follows it.
QList<Row> ezcad3Rows()
{
    return QList<Row>{
        {"INT1", "Galvo_1_is_X", Kind::Bool, "", label("Galvo 1 is X")},
        {"INT2", "ReverseX", Kind::Bool, "", label("Reverse X")},
        {"INT3", "ReverseY", Kind::Bool, "", label("Reverse Y")},
        {"INT4", "EnableCorFile", Kind::Bool, "", label("Use COR File")},
        {"INT6", "Laser_Type", Kind::Integer, "", label("Laser Type")},
        {"INT7", "Laser_TickleEnable", Kind::Bool, "", label("Enable Tickle")},
        {"INT10", "Laser_TicklePulse", Kind::Integer, "us", label("Tickle Pulse")},
        {"INT11", "Laser_TickleFreq", Kind::Integer, "kHz", label("Tickle Frequency")},
        {"INT12", "Laser_PulseWidthReverse", Kind::Bool, "", label("Pulse Width Reverse")},
        {"INT20", "Laser_FiberType", Kind::Integer, "", label("Fiber Source Type")},
        {"INT21", "AlwaysOpenMO", Kind::Bool, "", label("Always Open MO", "MO = Master Oscillator (noun)")},
        {"INT24", "Laser_PWMEnabled", Kind::Bool, "", label("Enable PWM")},
        {"INT27", "Laser_OpenMODelay", Kind::Integer, "ms", openMoDelay()},
        {"INT32", "RedLightPortBit", Kind::Integer, "", label("Red Light Port")},
        {"INT33", "RedLightBitHigh", Kind::Bool, "", label("Red Dot High/Low")},
        {"INT34", "StartFramePortBit", Kind::Integer, "", label("Start Framing Port")},
        {"INT35", "StartFrameBitHigh", Kind::Bool, "", label("Start Framing Port High/Low")},
        {"INT36", "StartMarkPortBit", Kind::Integer, "", label("Start Marking Port")},
        {"INT37", "StartMarkBitHigh", Kind::Bool, "", label("Start Mark High/Low")},
        {"INT38", "StartMarkPulseMode", Kind::Bool, "", label("Start Mark Pulse Mode")},
        {"INT40", "DoneMarkPortBit", Kind::Integer, "", label("Done Mark Port")},
        {"INT41", "DoneMarkBitHigh", Kind::Bool, "", label("Done Mark Input High/Low")},
        {"INT42", "DoneMarkDuration", Kind::Integer, "", label("Done Mark Pulse Duration (ms)")},
        {"INT44", "BusyPortBit", Kind::Integer, "", label("Laser Busy Port")},
        {"INT45", "BusyBitHigh", Kind::Bool, "", label("Laser Busy Light High/Low")},
        {"INT47", "HardFlyEnabled", Kind::Bool, "", label("Hardware Fly Marking Enabled")},
        {"INT48", "DoorProtectPortBit", Kind::Integer, "", label("Door Protect Switch Input")},
        {"INT49", "DoorProtectBitHigh", Kind::Bool, "", label("Door Protect High/Low")},
        {"INT52", "ReadyPortBit", Kind::Integer, "", label("Ready Light Port")},
        {"INT53", "ReadyBitHigh", Kind::Bool, "", label("Ready Light High/Low")},
        {"INT65", "Laser_ChangePulseWidthDelay", Kind::Integer, "ms", label("Pulse Width Change Delay")},
        {"INT70", "ReverseZ", Kind::Bool, "", label("Reverse Z")},
        {"INT72", "CmdList_Size", Kind::Integer, "", label("Number of commands that can be sent at once")},
        {"INT79", "PulseWidthIndexMode", Kind::Bool, "", label("Pulse Width Index Mode")},
        {"INT83", "InputIOMask", Kind::Integer, "", label("Input IO Mask")},
        {"INT84", "OutputIOMask", Kind::Integer, "", label("Output IO Mask")},
        {"INT85", "EnableFirstOpenLaserDelay", Kind::Bool, "", label("Enable First Open Laser Delay")},
        {"INT86", "LaserOnTime", Kind::Integer, "", label("Laser On Time")},
        {"INT99", "ScannerType", Kind::Integer, "", label("Scanner (Galvo) Type")},
        {"INT109", "PWMOnDelay", Kind::Integer, "", label("PWM On Delay", "PWM = Pulse Width Modulation")},
        {"INT112", "EnableInPosition", Kind::Bool, "", label("Enable In Position")},
        {"INT113", "InPositionTime", Kind::Integer, "", label("In Position Time")},
        {"INT114", "InPositionTimeLimit", Kind::Integer, "", label("In Position Time Limit")},
        {"INT128", "ParamIntEnHardFly", Kind::Integer, "", label("Enable Hardware Fly")},
        {"INT169", "Laser_CO2FPKEnable", Kind::Bool, "", label("Enable CO2 FPK")},
        {"INT170", "MinDistanceTriggerEnabled", Kind::Bool, "", label("Enable Minimum Distance Trigger")},
        {"INT171", "MinTimeTriggerEnabled", Kind::Bool, "", label("Enable Minimum Time Trigger")},
        {"INT180", "FilterTime", Kind::Integer, "", label("Filter Time")},
        {"INT183", "RedLightAlways", Kind::Bool, "", label("Red Dot Always On")},
        {"INT193", "StepperPulseWidth", Kind::Integer, "", label("Stepper Pulse Width")},
        {"DOUBLE0", "UserDeviceDef.Size", Kind::Float, "mm", label("Field Size")},
        {"DOUBLE1", "FieldOffsetX", Kind::Float, "", label("Field Offset X")},
        {"DOUBLE2", "FieldOffsetY", Kind::Float, "", label("Field Offset Y")},
        {"DOUBLE3", "FieldAngle", Kind::Float, "\u00B0", label("Field Angle")},
        {"DOUBLE4", "RedDotRestX", Kind::Float, "mm", label("Red Dot Rest Pos X")},
        {"DOUBLE5", "RedDotRestY", Kind::Float, "mm", label("Red Dot Rest Pos Y")},
        {"DOUBLE9", "Laser_MinFreq", Kind::Float, "kHz", label("Min Freq")},
        {"DOUBLE10", "Laser_MaxFreq", Kind::Float, "kHz", label("Max Freq")},
        {"DOUBLE49", "Laser_SPI_Simmer", Kind::Float, "%", label("SPI Simmer Current")},
        {"DOUBLE51", "MaxSpeed", Kind::Float, "mm/s", label("Max Speed")},
        {"DOUBLE52", "FrameSpeed", Kind::Float, "mm/s", label("Frame Speed")},
        {"DOUBLE53", "RedDotScaleX", Kind::Float, "", label("Red Dot Scale X")},
        {"DOUBLE54", "RedDotScaleY", Kind::Float, "", label("Red Dot Scale Y")},
        {"DOUBLE55", "RedDotOffsetX", Kind::Float, "mm", label("Red Dot Offset X")},
        {"DOUBLE56", "RedDotOffsetY", Kind::Float, "mm", label("Red Dot Offset Y")},
        {"DOUBLE63", "PositionTolerance", Kind::Float, "", label("Position Tolearnce")},
        {"DOUBLE69", "LaserCoolingTime", Kind::Float, "", label("Laser Cooling Time")},
        {"DOUBLE79", "Laser_OnLagTime", Kind::Float, "", label("Laser On Lag Time")},
        {"DOUBLE86", "Laser_CO2FPKStart", Kind::Float, "%", label("FPK Start Power")},
        {"DOUBLE87", "Laser_CO2FPKIncrement", Kind::Float, "%", label("FPK Increment Power")},
        {"DOUBLE88", "FlyMinTriggerDistance", Kind::Float, "", label("Fly Marking Minimum Trigger Distance")},
        {"DOUBLE89", "FlyMinTriggerTime", Kind::Float, "", label("Fly Marking Minimum Trigger Time")},
        {"DOUBLE94", "Galvo_1_Scale", Kind::Float, "%", label("Galvo 1 Scale")},
        {"DOUBLE95", "Galvo_2_Scale", Kind::Float, "%", label("Galvo 2 Scale")},
        {"DOUBLE96", "Galvo_1_Bulge", Kind::Float, "", label("Galvo 1 Bulge")},
        {"DOUBLE97", "Galvo_2_Bulge", Kind::Float, "", label("Galvo 2 Bulge")},
        {"DOUBLE98", "Galvo_1_Skew", Kind::Float, "", label("Galvo 1 Skew")},
        {"DOUBLE99", "Galvo_2_Skew", Kind::Float, "", label("Galvo 2 Skew")},
        {"DOUBLE100", "Galvo_1_Trapezoid", Kind::Float, "", label("Galvo 1 Trapezoid")},
        {"DOUBLE101", "Galvo_2_Trapezoid", Kind::Float, "", label("Galvo 2 Trapezoid")},
        {"DOUBLE102", "Galvo_1_Sign", Kind::Float, "", label("Galvo 1 Negate")},
        {"DOUBLE103", "Galvo_2_Sign", Kind::Float, "", label("Galvo 2 Negate")},
        {"STR1", "CorrectionFile", Kind::Text, "", label("Correction File")},
    } + penDefaultRows();
}

} // namespace

const QMap<QString, GalvoConfigMapping>& ezcad3ConfigMapping()
{
    static const QMap<QString, GalvoConfigMapping> mapping = keyed(ezcad3Rows());
    return mapping;
}

const QStringList& ez3SummaryOrder()
{
    // The rows from INT1 to STR1 as made, without the framing port's level and the pulse-width delay.
    static const QStringList order = [] {
        QStringList keys;
        for (const Row& row : ezcad3Rows()) {
            const QString key = QString::fromLatin1(row.key);
            if (key.startsWith(QLatin1String("Default_")))
                break;
            if (key != QLatin1String("INT35") && key != QLatin1String("INT65"))
                keys << key;
        }
        return keys;
    }();
    return order;
}
