#pragma once

#include "machinehead/ToolPosition.h"

#include <QObject>

// Jog and tool settings of the machine-control panels, loaded from and stored
// into the current device record. GUI thread only. Every setter stores a
// changed value and emits `updated` with its sender; an equal value is no
// change.
class ToolSettings : public QObject
{
    Q_OBJECT
public:
    explicit ToolSettings(QObject* parent = nullptr);

    float jogStepXY() const { return stepXY; }
    float jogStepZ() const { return stepZ; }
    // 0 asks the controller for its own default speed.
    float jogSpeedXY() const { return defaultSpeed ? 0.0f : speedXY; }
    float jogSpeedZ() const { return defaultSpeed ? 0.0f : speedZ; }
    bool continuousJog() const { return continuous; }
    bool useDefaultSpeed() const { return defaultSpeed; }
    int gotoFrame() const { return frame; }
    ToolPosition gotoPosition() const { return gotoPos; }
    bool toolEnabled() const { return enabled; }
    float toolPower() const { return power; }
    bool coolant() const { return coolantRequest; }
    bool vacuum() const { return vacuumRequest; }
    bool loaded() const { return loadedFromDevice; }

    void setJogStepXY(float value, void* sender);
    void setJogStepZ(float value, void* sender);
    void setJogSpeedXY(float value, void* sender);
    void setJogSpeedZ(float value, void* sender);
    void setToolPower(float value, void* sender);
    void setContinuousJog(bool on, void* sender);
    void setUseDefaultSpeed(bool on, void* sender);
    void setGotoFrame(int frame, void* sender);
    void setToolEnabled(bool on, void* sender);
    void setCoolant(bool on, void* sender);
    void setVacuum(bool on, void* sender);
    void setGotoX(float x, void* sender);
    void setGotoY(float y, void* sender);
    void setGotoPosition(const ToolPosition& position, void* sender);

    // Reads the jog fields of a device record (any type with the record's
    // MoveJog... fields). Does not emit.
    template <typename Device>
    void loadFromDevice(const Device& device)
    {
        stepXY = device.MoveJogDistance;
        stepZ = device.MoveJogZDistance;
        speedXY = device.MoveJogSpeed;
        speedZ = device.MoveJogZSpeed;
        power = device.ToolPower;
        frame = device.MoveJogFromOrigin ? OriginMachine : OriginRelative;
        continuous = device.JogContinuous;
        loadedFromDevice = true;
    }

    // Writes the same fields back, only once settings were loaded: defaults
    // must never overwrite a device's stored values.
    template <typename Device>
    void storeToDevice(Device& device) const
    {
        if (!loadedFromDevice)
            return;
        device.MoveJogDistance = stepXY;
        device.MoveJogZDistance = stepZ;
        device.MoveJogSpeed = speedXY;
        device.MoveJogZSpeed = speedZ;
        device.ToolPower = power;
        device.MoveJogFromOrigin = frame != OriginRelative;
        device.JogContinuous = continuous;
    }

    // Back to the defaults, without signals.
    void reset();

signals:
    void updated(void* sender);

private:
    template <typename T>
    void assign(T& field, T value, void* sender);
    void setGotoAxis(int axis, float value, void* sender);

    ToolPosition gotoPos;
    float stepXY = 0.0f;
    float stepZ = 0.0f;
    float speedXY = 0.0f;
    float speedZ = 0.0f;
    bool continuous = false;
    bool defaultSpeed = false;
    int frame = OriginMachine;
    bool enabled = false;
    float power = 0.0f;
    bool coolantRequest = false;
    bool vacuumRequest = false;
    bool loadedFromDevice = false;
};
