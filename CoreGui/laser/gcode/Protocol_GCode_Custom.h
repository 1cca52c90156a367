#pragma once

#include "laser/gcode/CustomGCodeProfiles.h"
#include "laser/gcode/CustomGCodeScript.h"
#include "laser/gcode/CustomGCodeVariables.h"
#include "laser/gcode/Protocol_GCode.h"

#include <QChar>
#include <QMutex>

#include <atomic>
#include <memory>

class JobTimeEstimator;

// The "Custom GCode" device kind: a G-code controller whose every command is
// the expansion of a user-editable script block in one of the controller
// dialects ("GCodeFlavor"). The dialect chooses the default blocks, the
// communication defaults and the stream thread; the job walk is the G-code
// family's (Protocol_GCode_JobWriter.cpp) with this driver's moves and texts.
//
// Members: settings and connection here, the moves in
// Protocol_GCode_Custom_Moves.cpp, the job writer in
// Protocol_GCode_Custom_JobWriter.cpp, machine control in
// Protocol_GCode_Custom_Control.cpp, the settings page in
// Protocol_GCode_Custom_Items.cpp.
//
// Threads: the script and the variable tables belong to the GUI thread (and
// to the job writer while it runs). The texts the stream thread asks for
// (position query, pause, resume, abort, home, tool on and off, on-connect)
// are expanded on the GUI thread whenever the settings or the blocks change
// and handed over under textMutex.
class Protocol_GCode_Custom : public Protocol_GCode
{
    Q_OBJECT

public:
    // Dialect groups.
    static bool isGrblFamily(GCodeDialect dialect)
    {
        return dialect >= GCodeDialect::Grbl && dialect <= GCodeDialect::GerbilStm;
    }
    static bool isJogCommandDialect(GCodeDialect dialect)
    {
        return isGrblFamily(dialect) && dialect != GCodeDialect::GrblM3;
    }
    static bool isSettingsFetchDialect(GCodeDialect dialect)
    {
        return dialect >= GCodeDialect::Grbl && dialect <= GCodeDialect::FluidNC;
    }
    static bool isMachineSettingsDialect(GCodeDialect dialect)
    {
        return isGrblFamily(dialect) || dialect == GCodeDialect::Marlin;
    }
    static bool isG53Dialect(GCodeDialect dialect)
    {
        return isGrblFamily(dialect) || (dialect >= GCodeDialect::Marlin && dialect <= GCodeDialect::RepRap);
    }
    static bool isAxisZeroDialect(GCodeDialect dialect)
    {
        return isGrblFamily(dialect) || dialect == GCodeDialect::Marlin || dialect == GCodeDialect::RepRap;
    }
    // GRBL family, WeCreat, Smoothie, Marlin and RepRap talk to a controller;
    // the others only write files.
    static bool hasStreamThread(GCodeDialect dialect)
    {
        return (dialect >= GCodeDialect::Grbl && dialect <= GCodeDialect::Marlin) || dialect == GCodeDialect::RepRap;
    }

    Protocol_GCode_Custom();
    // Stops and joins the stream thread before the script and the tables go:
    // the thread may still ask for command texts.
    ~Protocol_GCode_Custom() override;

    // --- Settings and connection ---
    void LoadConnectionSettings(Connection* connection) override;
    void LoadDeviceSettings() override;
    void ApplySettings(UserDevice* device) override;
    bool AllowsComms() override;
    // False without a transport, and for a dialect that only writes files
    // (no stream thread, or communication not allowed): then it says so.
    bool Connect() override;
    QString GetDeviceName() override;
    bool SupportsSettingsFetch() override;
    bool IsCustomGCode() override;
    int GetLaserCount() override;
    int GetLaserOutputMask() override;
    bool HasMachineSettings() override;
    bool SupportsBaudRate() override;
    bool SupportsProgressOutput() override;
    float GetProgressInterval() override;
    int GetProgressMode() override;
    bool SupportsConsole() override;
    // By the dialect (customGCodeDialectRealtime).
    RealtimeFamily realtimeFamily() const override;
    bool SupportsMachineCoordinates() override;
    bool SupportsLaserFire() override;
    bool SupportsFocus() override;
    bool SupportsSupportHeight() override;
    bool IsGCodeDevice() override;
    bool RotaryAxisAllowed(int axis) override;
    bool SupportsContinuousFrame() override;
    bool CanReadMotionParams() override;
    bool IsGrblDialect() override;
    bool IsGrblBased() override;
    bool SupportsCutThrough() override;
    bool SupportsContinuousJog() override;
    bool CanContinuousJogZ() override;
    bool CanContinuousJogA() override;
    bool CanZeroAxis(int axis) override;
    bool IsJogLimitError(const QString& text) override;
    QStringList GetJobFileExtensions() override;
    QList<ProtocolSettingItem> GetSettingsItems() override;

    // --- Controller settings (GRBL or Marlin form by dialect) ---
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;
    bool ReadMotionParams(MotionSimSettings& params) override;
    void ApplyControllerSettings() override;
    void OnConnectCommands() override;

    // --- Command texts ---
    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    QByteArray ToolOnCommand(float powerPercent) override;
    QByteArray ToolOffCommand() override;
    QByteArray AirOffCommand() override;
    QByteArray AirOnCommand() override;
    QByteArray CoolantOffCommand() override;
    QByteArray CoolantOnCommand() override;
    QByteArray VacuumOffCommand() override;
    QByteArray VacuumOnCommand() override;
    // Asked by the stream thread too: from the texts built on the GUI thread.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    QByteArray PowerModeWord() override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray ImperialModeCommand() override;
    QByteArray MetricModeCommand() override;
    bool SupportsJogCommand() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    // --- Machine control (Protocol_GCode_Custom_Control.cpp) ---
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool MoveA(float a, float speed, float powerPercent, int coordinateMode) override;
    bool MoveToPosition(ToolPosition* target, float speed, float speed2, float powerPercent,
                        int coordinateMode) override;
    bool JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                int coordinateMode) override;
    bool Home(float speed) override;
    bool HomeAxis(int axis, float speed) override;
    bool FocusZ() override;
    bool ZeroAllAxes() override;
    bool ZeroWorkOffset(int axis) override;
    bool ResetWorkOffset(int axis, float value) override;
    bool SetUserOrigin(int frame) override;
    bool Stop() override;
    bool SendCommand(const QByteArray& text, bool wait) override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;

    // --- Job writer (Protocol_GCode_Custom_JobWriter.cpp) ---
    // False, with the block's message, when a block the job uses did not parse.
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    void PreambleCommands(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out) override;
    void OutputJobEnd(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out) override;
    QByteArray JobEndCommands(JobSettings::OriginMode originMode) override;
    // None: the job's end is the user's script.
    std::optional<Point2> JobFinishPosition(int, const Point2&) override { return std::nullopt; }
    // The message of the last job that could not be written.
    QString lastJobError() const { return jobError; }

    // --- Moves (Protocol_GCode_Custom_Moves.cpp) ---
    enum CustomMoveKind : int { MoveRapid = 0, MoveCut = 1, MoveCutKeepTool = 2 };
    void outputMove(int kind, double x, double y, QByteArray& out, bool withZ, double z, bool force);
    void outputRasterMove(int kind, double x, double y, QByteArray& out, bool useRapid, bool raster);
    void outputZMove(double z, QByteArray& out);
    void outputFire(float powerPercent, float dwellMs, QByteArray& out);
    void outputDwell(float dwellMs, QByteArray& out);
    // "tool_on" ("alt_tool_on" for the second laser) or "tool_off", with the job table.
    void expandToolSwitch(bool on, QByteArray& out);
    // "alt_tool_on" while the second laser is selected, else "tool_on".
    QString toolOnBlock() const;
    // Whether the tool-on block prints the power: then it is the beam's power
    // command (an analogue or fan output) and must follow every power change.
    bool toolOnSetsPower() const;
    // The family's emitters, as the shared walk calls them.
    double OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force) override;
    void OutputZMove(float z, QByteArray& out) override;
    double OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid) override;
    void OutputDwellPulse(float power, float timeMs, QByteArray& out) override;

    // --- For the editor, the tests and the operations above ---
    // Resets the command table and expands the block; empty when it has no text.
    QByteArray commandText(const QString& block);
    // "G53 " when machine coordinates are supported and the dialect takes G53.
    bool appendG53(QByteArray& out);
    QString dialectName() const;
    GCodeDialect dialectId() const;
    // The device's own block texts (stored in "GCodeBlocks" and applied),
    // kept for the given dialect (the one being saved) or the current one.
    void setCustomBlocks(const QMap<QString, QString>& blocks);
    void setCustomBlocks(const QMap<QString, QString>& blocks, GCodeDialect keptFor);
    CustomGCodeScript& gcodeScript() { return *script; }
    CustomGCodeProfiles& gcodeProfiles() { return *profiles; }
    CustomGCodeVariables& jobVariables() { return jobVars; }
    bool allowsSettingsFetch() const { return allowSettingsFetch.load(); }
    bool showsG54Warning() const { return showG54Warning.load(); }
    bool alternateToolSelected() const { return alternateTool.load(); }
    void setAlternateTool(bool on) { alternateTool.store(on); }
    const CustomGCodeCommProfile& communicationProfile() const { return commProfile; }

protected:
    // Seams of the shared walk.
    void writeLayerStart(const CutSetting* layer, QByteArray& out) override;
    void writePassStart(const CutSetting* layer, int pass, int passes, float firstPower, QByteArray& out) override;
    void writeDwell(float delayMs, QByteArray& out) override;
    void beginRasterRows(QByteArray& out) override;
    void endRasterRows(QByteArray& out) override;
    void beforePrimitive(int entry, int primitive, int primitiveCount, QByteArray& out) override;
    bool forcesPathStart() const override;
    bool endsPathWithPowerOff() const override;
    bool clustersRaster(const CutSetting* layer) const override;

private:
    // The texts the stream thread asks for, built on the GUI thread.
    struct StreamTexts {
        QByteArray positionQuery, statusQuery, pause, resume, abort, home, toolOn, altToolOn, toolOff, onConnect;
        QByteArray metric, imperial;
    };

    // Reads the capability keys, writes them back and applies the blocks.
    void readCapabilities();
    void selectDialect(const QJsonObject& settings);
    void refreshStreamTexts();
    StreamTexts streamTexts() const;
    QByteArray unitModeText(const QString& block);
    bool expand(const QString& block, QByteArray& out, CustomGCodeVariables& vars, bool force = false);
    // A block with a non-empty source text.
    bool hasBlock(const QString& name) const;
    // Rounded to the script's coordinate decimals, halves away from zero.
    float roundCoordinate(double value) const;
    // Units restore of the design units (metric 3, imperial 4 decimals).
    void appendUnitsRestore(QByteArray& out, CustomGCodeVariables& vars);
    // Absolute restore, "end_cmd" and, with power, "fire_on".
    void appendMoveClosing(QByteArray& out, float powerPercent);
    bool sendMachineText(const QByteArray& text);
    // The move block (feed with speed and power, else rapid) after the
    // variables are set, the closing and the hand-over.
    bool sendOneMove(QByteArray& text, float speed, float powerPercent, bool machineFrame);
    bool jogCommandXY(float x, float y, float speed, int origin);
    bool jogCommandAxis(char axis, float value, float speed, int origin);
    bool moveXYThenZ(ToolPosition* target, float speedXY, float speedZ, float powerPercent, int origin, bool withZ);
    // The job's time line for the progress output (entry start and end times).
    void estimateEntryTimes(CutBuilder& cuts);
    // The first block the job uses that did not parse; empty when none.
    QString brokenJobBlock() const;

    std::unique_ptr<CustomGCodeScript> script;
    std::unique_ptr<CustomGCodeProfiles> profiles;
    CustomGCodeVariables jobVars;
    CustomGCodeVariables commandVars;
    CustomGCodeVariables machineVars;

    QChar commentOpen = u';';
    QChar commentClose;
    bool suppressComments = false;
    bool verboseOutput = true;
    bool saveSingleFile = false;
    CustomGCodeCommProfile commProfile;
    bool continuousJogXY = false;
    bool continuousJogZ = false;
    bool continuousJogA = false;
    bool dwellInMs = false;
    bool toolStateAutomatic = false;
    bool outputToolChange = false;
    bool hasToolLengthProbe = false;
    bool hasATC = false;
    bool spindleManual = false;
    bool abortVacuumOff = true;
    bool abortCoolantOff = true;
    bool hasCoolant = false;
    bool hasAir = false;
    bool hasVacuum = false;
    bool enableQPulse = false;
    bool printProgress = false;
    float progressPeriod = 0.1f;
    bool progressInPercent = true;
    QString saveExtension;
    // Both default on, as for the GRBL flavours: a missing key shows the warning.
    std::atomic<bool> allowSettingsFetch{true};
    std::atomic<bool> showG54Warning{true};
    std::atomic<bool> alternateTool{false};
    std::atomic<float> workWidth{0.0f};
    std::atomic<float> workHeight{0.0f};
    std::atomic<bool> workSwapXY{false};
    std::atomic<bool> travelMismatch{false};

    mutable QMutex textMutex; // guards texts
    StreamTexts texts;

    // Writer state of the custom moves.
    bool relativeZ = false;
    // A pass's tool block lit a beam with its power before any move: the
    // next travel or Z move switches it off first.
    bool toolLitAtRest = false;
    float lastPercent = -100.0f;
    float lastRemaining = 9.0e9f;
    float progressTotal = 0.0f;
    QList<std::pair<float, float>> entryTimes; // start and end seconds of each output entry
    QString jobError;
};
