#pragma once

#include "laser/gcode/Protocol_GCode.h"

#include <QByteArray>
#include <QJsonValue>

#include <optional>

// The focus Z offset (mm) of a focus data file ({"CalibrationZOffset": mm})
// or of its value in the device record: none when the key is missing or its
// number lies beyond a float's range; a value that is no number reads 0.
std::optional<float> vexlarFocusOffset(const QByteArray& file);
std::optional<float> vexlarFocusOffset(const QJsonValue& value);

// What the Vexlar 2 / Core and the Vexlar Pro share: Smoothieware-based
// controllers on USB serial (250000 baud, hardware flow) or TCP port 23, the
// "fire" test command, the air-assist and end-of-job texts, the motion
// defaults and the focus data file on the controller.
class Protocol_Vexlar2Family : public Protocol_GCode
{
public:
    Protocol_Vexlar2Family();

    void LoadConnectionSettings(Connection* connection) override;
    bool GetTCPPort(quint16& port) override;
    // Also fixes Z in the device record: enabled, absolute, positive.
    void ApplySettings(UserDevice* device) override;
    bool CanReadMotionParams() override;
    bool ReadMotionParams(MotionSimSettings& params) override;
    bool CanUseG53() override;

    QByteArray LaserOnCommand(float powerPercent) override;
    QByteArray LaserOffCommand() override;
    QByteArray LaserOnOffCommand(bool on, bool variablePowerWanted) override;
    // "M08" (with the layer's air power when it overrides it) or "M09".
    QByteArray AirAssistCommand(bool on) override;
    // Off, program end, Z up and the finish position; never back to the start.
    QByteArray JobEndCommands(JobSettings::OriginMode originMode) override;
    std::optional<Point2> JobFinishPosition(int originMode, const Point2& start) override;

    bool AllowsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsSupportHeight() override;
    bool SupportsPulseWidth() override;
    bool SupportsLaserFire() override;
    bool SupportsFocus() override;
    bool SupportsRotary() override;
    bool RotaryAxisAllowed(int axis) override;
    bool SupportsSScale() override;
    float GetSScale() override;

    // --- Focus data on the controller ---
    // "cat" of a controller file; false (and an empty reply) when the file is
    // missing or the reply did not come.
    bool catFileSd(const QByteArray& path, QByteArray& reply);
    // The same; a reply that ends with the upload end byte and a line feed loses them.
    bool catFileSystem(const QByteArray& path, QByteArray& reply);
    // The focus Z offset (mm): from the controller the first time after
    // connecting, later from the device record ("CalibrationZOffset").
    bool readFocusDataSd(float& offset);
    bool readFocusDataSystem(float& offset);
    // Stores the offset in the device record and uploads the focus file;
    // the upload's result.
    bool writeFocusDataSd(float offset);
    bool writeFocusDataSystem(float offset);
    // The focus offset still has to be read from the controller.
    bool focusFetchPending() const { return focusFetch; }

protected:
    // The air power written after "M08 S" for a percentage.
    virtual float airPowerValue(float percent) const = 0;
    // The lines after the return to the finish position (the Vexlar 2 beeps).
    virtual QByteArray jobEndSignal() const;

private:
    bool readFocusData(const QByteArray& path, bool systemFile, float& offset);
    QByteArray focusDocument(float offset);

    bool focusFetch = true;
};
