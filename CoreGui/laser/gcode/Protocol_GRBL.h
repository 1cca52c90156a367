#pragma once

#include "laser/gcode/GrblLaserMode.h"
#include "laser/gcode/Protocol_GCode.h"

// GRBL 1.1f and later with the dynamic laser mode (M4), and its variants.
// The flavours add no meta-object of their own: they are "Protocol_GCode".
class Protocol_GRBL : public Protocol_GCode
{
public:
    Protocol_GRBL();

    void LoadConnectionSettings(Connection* connection) override;
    // Also keeps the work area for the connect-time check of the stream thread.
    void LoadDeviceSettings() override;
    QString GetDeviceName() override;
    std::unique_ptr<Protocol_GCode_Thread> CreateStreamThread() override;

    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    QByteArray PowerModeWord() override;
    QByteArray AirAssistCommand(bool on) override;
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    bool SupportsJogCommand() override;
    bool AppendsProgramEnd() override;
    // "$J=" jogs where the controller takes them, else the generic moves.
    bool JogXY(float x, float y, float speed, float powerPercent, int coordinateMode) override;
    bool JogZ(float z, float speed, float powerPercent, int coordinateMode) override;
    bool MoveA(float a, float speed, float powerPercent, int coordinateMode) override;
    bool DwellInMilliseconds() override;

    bool SupportsSettingsFetch() override;
    bool HasMachineSettings() override;
    void GetMachineSettingsList(QList<MachineSettingRow>& rows) override;
    // "$$" and its reply; false when it could not be sent or was not acknowledged.
    bool ReadMachineSettings(QMap<int, QVariant>& values) override;
    // One "$n=value" line per changed value; stops at the first refused line.
    bool WriteMachineSettings(const QMap<int, QVariant>& changed) override;
    bool CanReadMotionParams() override;
    // The time estimate's motion model from the controller's rates ($110..)
    // and accelerations ($120..); false when the controller lacks them.
    bool ReadMotionParams(MotionSimSettings& params) override;
    bool KnownMotionParams(MotionSimSettings& params) override;
    // Compares the controller's travel with the device's work area and
    // reads its laser mode (warned about when off).
    void ApplyControllerSettings() override;
    bool SupportsBaudRate() override;
    bool SupportsGCodeClustering() override;
    bool SupportsFocus() override;
    bool IsGrblDialect() override;
    // Also every variant derived from this driver.
    bool IsGrblBased() override { return true; }
    bool SupportsCutThrough() override;
    bool CanWriteAxisCalibration() override;
    QMap<QString, int> GetStepsSettingIds() override;
    bool SupportsLaserFire() override;
    bool SupportsAirAssist() override;
    bool SupportsContinuousJog() override;
    bool CanZeroAxis(int axis) override;
    bool IsJogLimitError(const QString& reply) override;
    // Alarm, Hold and Door as the controller reports them (else the window's
    // own state word); an alarm asks for the unlock.
    QString GetStatusText() override;
    bool NeedsUnlock() override;
    bool Unlock() override;
    // Grbl takes its realtime characters out of comments too.
    RealtimeFamily realtimeFamily() const override;
    // With dynamic power (M4 once) every rapid of a job carries S0.
    bool rapidsCarryPowerOff() const override;

    // Whether the stream thread fetches the controller settings ("$$") on connecting.
    bool allowsSettingsFetch() const { return allowSettingsFetch.load(); }
    bool showsG54Warning() const { return showG54Warning.load(); }
    // The controller's travel is smaller than the device's work area.
    bool sizeMismatch() const { return travelMismatch.load(); }

    // A user job starts only after the controller's laser mode was found on:
    // off, the user is asked to turn it on ("$32=1"); No gives
    // TransferNothingDone and sends nothing more, a failed change
    // TransferFailed. Unknown is not off: the job runs after a warning.
    // Machine-control moves and frames are not checked.
    int SendJob(const QByteArray& data, int unused, bool isMachineControl) override;
    // The same checks before a start's data is made: the listing read for
    // the laser mode gives the time estimate its rates.
    int PrepareJobStart() override;
    // The laser mode ($32) as last read, at connect (with the settings fetch)
    // or before a job; laserModeChanged() tells when it changes. The device
    // settings show grblLaserModeOffWarning() while laserModeOff().
    GrblLaserMode laserMode() const;
    bool laserModeOff() const { return laserMode() == GrblLaserMode::Off; }

protected:
    bool usesJogCommand() { return SupportsJogCommand() && useJogCommand; }
    // One "$J=" jog of a single axis (Z or A): only that axis is named, so an
    // absolute target never moves the other.
    bool jogOneAxis(char axis, float value, float speed, int origin);
    // A "$32=" or settings reset makes the known laser mode stale.
    void commandHandedOver(const QByteArray& text) override;

    // Both default on: the settings dialog calls the first "Fetch configuration
    // on connect", normally on, and a missing G54 key means the warning shows.
    // Read at connect and whenever the device's settings are loaded again (an
    // answer to the size notice takes effect at once); the stream thread
    // reads them at every reconnect.
    std::atomic<bool> allowSettingsFetch{true};
    std::atomic<bool> showG54Warning{true};
    void readStartupKeys();
    std::atomic<bool> travelMismatch{false};
    std::atomic<float> workWidth{0.0f};
    std::atomic<float> workHeight{0.0f};
    std::atomic<bool> workSwapXY{false};

private:
    // This driver's programs switch the beam off for rapids only through
    // laser mode (dynamic power), and the controller is not known to predate it.
    bool checksLaserMode() const;
    void checkLaserModeAtConnect(const Protocol_GCode_Thread& thread);
    // A ProtocolTransferResult: TransferOk when the job may start.
    int confirmLaserMode();
    bool controllerAnswered() const;
    // "$$" and its reply; the laser mode in it is kept. False when it could
    // not be sent or was not acknowledged.
    bool readSettingsListing();
    void keepLaserModeRead(GrblLaserMode read);
    void setLaserMode(GrblLaserMode mode);
    void reportLaserMode(GrblLaserMode mode) const;

    std::atomic<int> laserModeState{int(GrblLaserMode::Unknown)};
    // A command that may have changed it went out since it was read.
    std::atomic<bool> laserModeStale{false};
};

// GRBL on LPC boards: a larger receive buffer and the shortest number forms.
class Protocol_GRBL_LPC : public Protocol_GRBL
{
public:
    Protocol_GRBL_LPC();
    QString GetDeviceName() override;
    bool SupportsBaudRate() override;
    bool AllowsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool IsGrblDialect() override;
};

// GRBL 1.1e and earlier: constant power (M3) only, so no realtime pause.
class Protocol_GRBL_M3 : public Protocol_GRBL
{
public:
    Protocol_GRBL_M3();
    QString GetDeviceName() override;
    bool SupportsJogCommand() override;
    bool SupportsContinuousJog() override;
    bool SupportsGCodeClustering() override;
    bool IsGrblDialect() override;
};

// GRBL on STM32 boards: a fixed baud rate and its own USB ids.
class Protocol_Gerbil_STM : public Protocol_GRBL
{
public:
    Protocol_Gerbil_STM();
    void LoadConnectionSettings(Connection* connection) override;
    QString GetDeviceName() override;
    bool DwellInMilliseconds() override;
    bool SupportsDTR() override;
    bool SupportsBaudRate() override;
    bool AllowsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool IsGrblDialect() override;
};
