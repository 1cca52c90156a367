#include "laser/galvo/GalvoConfigMapping.h"

#include <QCoreApplication>

namespace {

using Kind = GalvoValueKind;

QString label(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("GalvoConfigMapping", text, disambiguation);
}

struct Row {
    const char* key;
    const char* target;
    Kind kind;
    const char* unit;
    QString label;
};

} // namespace

QMap<QString, GalvoConfigMapping> ezcad2ConfigMapping()
{
    const Row rows[] = {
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
        {"m_nIPGOpenMoDelayTimeMs", "Laser_OpenMODelay", Kind::Float, "ms",
         label("Open MO Delay", "MO = Master Oscillator (noun), Delay is how long to wait for the MO to open.")},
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
        {"Default_LaserOn_TC", "Default_LaserOn_TC", Kind::Integer, "uS", label("Laser On Delay uS")},
        {"Default_LaserOff_TC", "Default_LaserOff_TC", Kind::Integer, "uS", label("Laser Off Delay uS")},
        {"Default_End_TC", "Default_End_TC", Kind::Integer, "uS", label("End Delay uS")},
        {"Default_Polygon_TC", "Default_Polygon_TC", Kind::Integer, "uS", label("Polygon Delay uS")},
        {"Default_JumpSpeed", "Default_JumpSpeed", Kind::Float, "mm/sec", label("Jump Speed")},
        {"Default_MinJumpDelay", "Default_MinJumpDelay", Kind::Integer, "uS", label("Min Jump Delay uS")},
        {"Default_MaxJumpDelay", "Default_MaxJumpDelay", Kind::Integer, "uS", label("Max Jump Delay uS")},
        {"Default_MaxJumpDistance", "Default_MaxJumpDistance", Kind::Integer, "mm", label("Max Jump Distance")},
    };
    QMap<QString, GalvoConfigMapping> mapping;
    for (const Row& row : rows)
        mapping.insert(QString::fromLatin1(row.key),
                       {QByteArray(row.target), row.kind, QString::fromUtf8(row.unit), row.label});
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
