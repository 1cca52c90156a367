#pragma once

#include "laser/gcode/Protocol_GCode.h"

// Marlin firmware and its relatives: no realtime bytes, "M114" position
// queries, and laser control through the fan (M106) or spindle (M3) commands.
class Protocol_Marlin : public Protocol_GCode
{
public:
    Protocol_Marlin();

    void LoadConnectionSettings(Connection* connection) override;
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    QByteArray ToolOnCommand(float powerPercent) override;
    QByteArray ToolOffCommand() override;
    bool AppendsProgramEnd() override;

    // The Marlin forms of the job writer and its emitters.
    void PreambleCommands(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out) override;
    QByteArray JobEndCommands(JobSettings::OriginMode originMode) override;
    double OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force) override;
    double OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid) override;
    void PowerCommand(MoveKind kind, QByteArray& out, bool force) override;

    bool HasMachineSettings() override;
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    // "M503 S0" and its listing, also kept as "Marlin_M503_name.gcode" in the
    // settings folder when one is set.
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    // The changed values as M92 ... M206 lines, then "M500" to store them;
    // false, and nothing stored, once a line is refused.
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;
    void setSettingsFolder(const QString& folder) { settingsFolder = folder; }
    bool SupportsBaudRate() override;
    bool SupportsG0Overscan() override;
    bool SupportsToolIndex() override;
    bool SupportsM3LaserMode() override;
    bool SupportsInlinePower() override;
    bool SupportsLaserFire() override;
    bool SupportsAirAssist() override;

protected:
    void zMoveBeamOff(QByteArray& out) override;
    bool absoluteZUnchanged(double difference) const override;
    // The Y word of a Marlin move: the rotary letter (Y without rotary) and the value.
    double appendMarlinSecondAxis(double y, QByteArray& out) const;
    // " F" and the skip-white feed, as travels and the return move write it.
    void appendSkipWhiteFeed(QByteArray& out);

    bool useM3 = false;
    bool inlinePower = false;
    int toolIndex = 0;
    QString settingsFolder;
};

// LinuxCNC: the laser is an analogue output (M67); no comms of our own.
class Protocol_LinuxCNC : public Protocol_Marlin
{
public:
    Protocol_LinuxCNC();
    QString GetDeviceName() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray LaserOnCommand(float powerPercent) override;
    bool HasUserOrigin() override;
    bool AllowsComms() override;
    bool SupportsToolIndex() override;
    bool SupportsM3LaserMode() override;
    bool SupportsInlinePower() override;
    void PowerCommand(MoveKind kind, QByteArray& out, bool force) override;
};

// SnapMaker machines: Marlin with their own laser and fan command forms.
class Protocol_SnapMaker : public Protocol_Marlin
{
public:
    Protocol_SnapMaker();
    QString GetDeviceName() override;
    bool SupportsToolIndex() override;
    bool SupportsSupportHeight() override;
    bool RotaryAxisAllowed(int axis) override;
    int RotaryAxisUnits(int axis) override;
};
