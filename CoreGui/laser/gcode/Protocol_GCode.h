#pragma once

#include "laser/gcode/GCodeCommentText.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "geometry/Rect2.h"
#include "geometry/XForm.h"

#include <memory>

class Connection_Serial;
class PathShape;
class Shape;

// The base of the built-in G-code flavours (GRBL and its relatives, Marlin and
// its relatives, Smoothieware, CanCam): connecting starts the flavour's stream
// thread; the move and job operations are the family's machine control.
class Protocol_GCode : public Protocol_GCode_Base
{
    Q_OBJECT

public:
    bool Connect() override;
    QByteArray HomeCommand() override;
    QByteArray PowerModeWord() override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    bool SupportsSScale() override;
    float GetSScale() override;
    void SetSScale(float value) override;
    int GetBaudRate() override;
    void SetBaudRate(int rate) override;

    // --- Machine control (moves go to the stream thread as one-part jobs) ---
    bool GetPosition(float* x, float* y, float* z = nullptr, float* a = nullptr) override;
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool MoveA(float a, float speed, float powerPercent, int coordinateMode) override;
    bool JogXYZ(float x, float y, float z, float speedXY, float speedZ, float powerPercent,
                int coordinateMode) override;
    bool StartContinuousJog(char axis, float direction, float speed) override;
    bool StopContinuousJog() override;
    bool FocusZ() override;
    bool SetUserOrigin(int frame) override;
    bool ClearUserOrigin() override;
    bool SetUserFinish() override;
    bool ZeroWorkOffset(int axis) override;
    bool SetSpeedOverride(int step) override;
    bool SetPowerOverride(int step) override;
    bool ToggleSpindleOverride() override;
    bool ToggleCoolantOverride() override;
    bool ToggleVacuumOverride() override;
    bool ShowTightFrame(const QList<Point2>& outline, const JobSettings& job, float speed, float powerPercent,
                        bool laserStaysOn, bool wait) override;
    // Polls the position until it is within tolerance of point (mm) or the time is up.
    bool WaitForPosition(const Point2& point, float tolerance, int timeoutMs);
    // Hands the whole text to the stream thread as a one-part job.
    int SendJob(const QByteArray& data, int unused, bool isMachineControl) override;
    bool Pause() override;
    bool Resume() override;
    // A board in Alarm, Door or Hold takes no job (refusesUserJob).
    int PrepareJobStart() override;
    bool Stop() override;
    // Appends the whole G-code program of the built job; always true.
    bool GenerateCuts(CutBuilder& cuts, JobSettings& job, QByteArray& out, bool toFile) override;
    QByteArray JobEndCommands(JobSettings::OriginMode originMode) override;
    std::optional<Point2> JobFinishPosition(int originMode, const Point2& start) override;

    // Machine-control moves and frames end with "M2".
    virtual bool AppendsProgramEnd();
    // "G4 P" takes milliseconds (else seconds).
    virtual bool DwellInMilliseconds();
    // A new stream thread of the flavour, owned by the caller.
    virtual std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() = 0;

    // --- The job writer and its emitters ---
    // A travel moves with the beam off; a cut fires it at the current power.
    enum MoveKind : int { Travel = 0, Cut = 1 };
    virtual void PreambleCommands(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out);
    virtual void OutputJobEnd(CutBuilder& cuts, JobSettings::OriginMode originMode, QByteArray& out);
    // A move to a workspace point; returns the new last X.
    virtual double OutputMove(MoveKind kind, const Point2& point, QByteArray& out, bool withZ, float z, bool force);
    virtual void OutputZMove(float z, QByteArray& out);
    // A relative raster move to a workspace point; returns the new last X.
    virtual double OutputRasterMove(MoveKind kind, const Point2& point, QByteArray& out, bool rapid);
    // A stationary pulse of the power (percent) for timeMs.
    virtual void OutputDwellPulse(float power, float timeMs, QByteArray& out);
    // Switches the beam for a change between travel and cut.
    virtual void PowerCommand(MoveKind kind, QByteArray& out, bool force);
    void WriteJobBody(CutBuilder& cuts, JobSettings& job, QByteArray& out);
    // The S value of a power in percent, at the power decimals.
    void AppendPower(float percent, QByteArray& out) const;

    bool supportsG53() const { return g53; }

    // The header comment's name of an origin mode.
    static QString originModeText(JobSettings::OriginMode mode);
    // The comment line of a layer's first path ("; Cut @ 20 mm/sec, 50% power") and its air assist.
    void writeLayerHeader(const CutSetting& layer, QByteArray& out);
    // Takes the position as the finish position, after asking when it lies
    // outside the work area; false (nothing stored) when the user says no.
    bool confirmUserFinish(float x, float y);
    // Takes the position as the user origin. Jobs then run from where the
    // user put it, so a doubt about the controller's position is answered:
    // the next start no longer asks.
    void keepUserOrigin(float x, float y);

    // --- Seams of the job writer's walk (the scripted driver writes its own texts) ---
    // The lines that open a layer: its comment and the air assist.
    virtual void writeLayerStart(const CutSetting* layer, QByteArray& out);
    // The lines that open a pass of a layer; firstPower is the power (percent)
    // of the pass's first cut.
    virtual void writePassStart(const CutSetting* layer, int pass, int passes, float firstPower, QByteArray& out);
    // A pause of delayMs with the beam off, after the motion was made rapid.
    virtual void writeDwell(float delayMs, QByteArray& out);
    // Around a path's raster rows (relative moves).
    virtual void beginRasterRows(QByteArray& out);
    virtual void endRasterRows(QByteArray& out);
    // Before each primitive of a vector pass or raster row (progress output).
    virtual void beforePrimitive(int entry, int primitive, int primitiveCount, QByteArray& out);
    // The rapid to a path's first vertex is written even where the head is.
    virtual bool forcesPathStart() const;
    // A path ends with a power-0 cut to its last point.
    virtual bool endsPathWithPowerOff() const;
    // Whether a layer's raster rows are gathered into clusters.
    virtual bool clustersRaster(const CutSetting* layer) const;
    // How the controller reads the program's comments, for the user text
    // written into them: ";" to the line end, and the realtime characters of
    // the flavour's family (realtimeFamily) taken out of them.
    virtual GCodeCommentSyntax commentSyntax() const;
    // Whether the job's rapids carry "S0": a dynamic-power flavour switches the
    // beam on once (M4), so only the controller's laser mode ($32 in Grbl)
    // would keep a G0 dark, and a saved program may run where it is off.
    virtual bool rapidsCarryPowerOff() const;

signals:
    // GRBL family: the controller's laser mode as last read changed (see
    // Protocol_GRBL::laserMode); the flavours have no meta-object of their own.
    // Emitted on the stream thread at connect, on the GUI thread before a job.
    void laserModeChanged();

protected:
    // A user job is refused, with a box that says why, while the board's last
    // status report says Alarm, Door or Hold (grblStartRefusal).
    bool refusesUserJob();
    // After the controller said its position may be lost, a start asks once
    // (Home, Start Anyway, Cancel): TransferOk only for Start Anyway; Home
    // starts the homing cycle instead of the job.
    int confirmPositionKnown();
    // Stop's abort, in every state of the stream thread: an abort byte at
    // once (and again after a reconnect until the board is at rest), an abort
    // line after the stream or command that runs ends. True when the link
    // carries it or the thread will send it once its stream has ended.
    bool abortInAnyState();
    // Keeps the transport; a serial one is returned for the flavour to
    // configure (null for any other kind or none).
    Connection_Serial* keepConnection(Connection* transport);
    // Keeps the transport and opens it; a serial port first takes the device's
    // "BaudRate" and "EnableDTR" (over this flavour's defaults) and reads lines.
    void openTextSerial(Connection* transport);
    // The air-assist texts of GRBL: "M7" when the device asks for it, else "M8"; "M9" off.
    QByteArray coolantAirAssist(bool on) const;
    // percent / 100 times the S scale, at one decimal.
    QByteArray powerValue(float percent) const;

    // The feed that moves a rotary A job's surface at speed (dy in mm of surface).
    double rotaryFeed(double dx, double dy, double speed) const;
    // What a Z move writes before it to keep the beam off.
    virtual void zMoveBeamOff(QByteArray& out);
    // Whether an absolute Z move of this difference is left out.
    virtual bool absoluteZUnchanged(double difference) const;
    // The job writer's steps (Protocol_GCode_JobWriter.cpp).
    void setUpJob(const JobSettings& job);
    void writeFileHeader(CutBuilder& cuts, const Rect2& bounds, QByteArray& out, qsizetype& countAt);
    // The job's preview as PNG bytes (empty without a work area).
    QByteArray thumbnailPng(CutBuilder& cuts);
    bool primitivesValid(const PathShape* path) const;
    // The path being written and its world transform, for pathVertex.
    void beginPath(PathShape* path);
    Point2 pathVertex(int index) const;
    void writePasses(PathShape* path, const CutSetting* layer, int entry, const JobSettings& job, float base,
                     float span, QByteArray& out);
    void writeVectorPass(PathShape* path, int pass, int passes, int first, int& lastEnd, float base, float span,
                         QByteArray& out);
    // An open path cut more than once goes back on every second pass.
    static bool runsBackwards(PathShape* path, int pass, int passes);
    // The power (percent) of the first cut of a pass from primitive first on.
    static float firstCutPower(const PathShape* path, bool backwards, int first, float base, float span);
    void writeOvercut(PathShape* path, float overcut, int& lastEnd, float base, float span, QByteArray& out);
    void writeRasterRows(PathShape* path, const CutSetting* layer, int first, int& lastEnd, float base, float span,
                         QByteArray& out);
    void writeDelay(bool cutThrough, float throughPower, float delayMs, QByteArray& out);
    // The flavour's rule for "G4 P": milliseconds or seconds.
    void appendDwellTime(float ms, QByteArray& out);
    // "; Bounds: X… Y… to X… Y…", the job's extent in the header comments.
    void appendBoundsComment(const Rect2& bounds, QByteArray& out) const;
    // The device's start and end scripts ("StartGCode", "EndGCode") as they
    // go into a job, each wrapped in its ";USER START/END SCRIPT" lines (empty
    // without a script), by the flavour's textRule. False when the rule
    // refuses a line: the message is reported and no job is written.
    struct UserScripts {
        QByteArray start;
        QByteArray end;
    };
    bool readUserScripts(UserScripts& scripts) const;
    // Reads the device keys the writer uses at the start of every job.
    void readJobDeviceKeys();
    // The writer state where the walk over a job's paths begins: at the
    // origin, Z unknown unless only relative Z is written, no feed, motion
    // mode or layer pass written yet; the power in force is what the job's
    // start left (unknown, or 0 after an S0). True when the job moves Z.
    bool beginJobWalk();
    // The entry's layer, now the current one; null when it has none (not written).
    CutSetting* walkedLayer(Shape* shape);
    // The entry as the walk writes it: a path with valid primitives, else null.
    PathShape* walkedPath(Shape* shape) const;
    // The power a layer's 0 % stands for: its minimum for grayscale images.
    static float powerBase(const CutSetting& layer);
    // Sends a machine-control text (the program end and laser-on added as the
    // flavour wants them); true when the thread took it.
    bool sendMoveText(QByteArray text, float powerPercent);
    // "G21 " or "G20 " by the design units; sets the coordinate decimals.
    QByteArray unitsWord();
    float jogFeed(float speed) const;
    // " " X letter x " " Y letter y, as every XY jog writes them.
    void appendJogXY(float x, float y, QByteArray& t);
    // "$J=" and the frame words: "G91" relative, else "G90", after "G53" in
    // the machine frame.
    static QByteArray jogStart(int origin, bool machineFrame);
    // The units, the X and Y words and the feed of a "$J=" jog; speed 0 jogs
    // at the controller's X rate.
    void appendJogXYWords(float x, float y, float speed, QByteArray& t);
    // The units, the one axis word and the feed of a "$J=" jog of a single
    // axis (no other axis is named, so none moves); speed 0 jogs at the
    // controller's Z rate.
    void appendJogAxisWords(char axis, float value, float speed, QByteArray& t);
    // The frame corner nearest the head: the index among the first count
    // points (the first of equals) and its distance, -1 without points.
    static std::pair<int, float> nearestFramePoint(const QList<Point2>& points, int count, const Point2& head);
    // The feed and power of a Z or A move, its end and the hand-over.
    bool endOneAxisMove(QByteArray& t, float speed, float powerPercent);
    // Rotary mode, letter, circumference and scale from the job.
    void setUpRotary(const JobSettings& job);
    // For a rapid being written: true when it must carry "S0" (a job's rapid
    // of a flavour whose rapids carry it, while the S in force may be above
    // 0); the power in force is then 0, so the next cut writes its S again.
    bool takeRapidPowerOff();
    // The job coordinates of a move to point (differences with relative
    // output); false when it is within tolerance of the last position.
    bool moveTarget(const Point2& point, double tolerance, bool force, double& x, double& y) const;
    // Takes the written move into the last position; returns the new last X.
    double advanceTo(double x, double y);
    bool queueToggle(int byte);
    // The stream thread's controller setting, 0 when absent.
    float controllerSetting(int id) const;

    bool g53 = true;
    std::pair<const CutSetting*, int> lastLayerPass{nullptr, -1}; // of the last "; Layer" line
    PathShape* currentPath = nullptr;
    XForm pathWorld;
    bool pathIdentity = true;
    float dwellNudge = 0.01f; // Smoothieware pulses: Z up and down by this much
    int writerEntry = -1;     // index of the output entry being written
    bool writingJob = false;  // inside GenerateCuts (not a frame or a jog)
};
