#pragma once

#include "laser/gcode/Protocol_GCode.h"

// xTool engravers: a GRBL-like dialect with M codes of their own (motors on
// "M17 S1" and off "M18", air "M15", fan "M106", homing "M28" or "M111 S3",
// abort "M108", focus "M368"), 230400 baud without DTR, and the "M100" model
// name read at connect (kept as the firmware name). The model selects two
// variants: a name ending "S1" writes rotary Y as "U" and homes with
// "M111 S3"; one starting "xTool D1" homes before origin-relative jobs.
//
// It is the generic G-code driver with the xTool texts: homing, focus,
// rotary settings, the machine-file type and sending are that driver's; the
// job writer keeps its path walk (passes, reverse passes, raster rows,
// overcut) with the xTool emitters below.
class Protocol_XTool : public Protocol_GCode
{
    Q_OBJECT

public:
    Protocol_XTool();

    void LoadConnectionSettings(Connection* connection) override;
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    bool IsXToolDevice() override;
    // The controller frames once per command.
    bool SupportsContinuousFrame() override { return false; }
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    // The user origin from the machine position; false (nothing stored) while unknown.
    bool SetUserOrigin(int frame) override;
    // The finish position from the machine position, after a question when it
    // lies outside the work area; false (nothing stored) while unknown.
    bool SetUserFinish() override;
    bool HasAAxis() override;
    bool SupportsFocus() override;
    bool IsGrblDialect() override;
    bool SupportsCutThrough() override;
    bool SupportsSScale() override;
    float GetSScale() override;
    void SetSScale(float value) override;
    bool SupportsLaserFire() override;
    bool SupportsGCodeClustering() override;
    bool CanUseG53() override;
    bool AppendsProgramEnd() override;
    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    // Traces the outline; with wait, returns after the trace or after its
    // estimated time plus 10 s (false then).
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool MoveA(float a, float speed, float powerPercent, int coordinateMode) override;
    bool JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                int coordinateMode) override;
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray FocusCommand() override;
    QByteArray JobEndCommands(JobSettings::OriginMode originMode) override;

    // --- The job writer's emitters (Protocol_XTool_JobWriter.cpp) ---
    void PreambleCommands(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out) override;
    double OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force) override;
    double OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool force) override;
    void PowerCommand(MoveKind kind, QByteArray& out, bool force) override;
    // The beam stays switched on (M4) through raster rows and Z moves: their
    // rapids carry S0.
    bool rapidsCarryPowerOff() const override;

    // The model name the controller answered to "M100" (empty until then).
    QByteArray modelName() const { return firmwareName(); }
    bool isS1Model() const { return modelName().endsWith("S1"); }
    bool isD1Model() const { return modelName().startsWith("xTool D1"); }

private:
    // Rotary mode of a job or frame: the S1 writes the rotary axis as "U".
    void setUpXToolRotary(const JobSettings& job);
    void resetRotary();
    void writePaths(CutBuilder& cuts, JobSettings& job, QByteArray& out);
    void writeProcessOffsetMove(float sign, QByteArray& out);
    // The feed of a cut: the speed, or for rotary A the speed along the surface.
    double cutFeed(double dx, double da) const;
    // " F" and " S" of a jog line (speed in mm/s, power in percent).
    void appendJogFeedAndPower(float speed, float powerPercent, QByteArray& t, bool blankBeforeF);
    // The XY line of a jog: "G0 " or "G1 ", " X" x, " Y" y, feed and power, line feed.
    void appendJogXYLine(float x, float y, float speed, float powerPercent, QByteArray& t);
    static QByteArray frameWord(int coordinateMode);
    bool sendPlain(const QByteArray& text);
    // The machine position (frame 1); false when X or Y was never reported.
    bool machinePosition(float& x, float& y);
};
