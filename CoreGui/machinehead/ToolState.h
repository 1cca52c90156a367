#pragma once

#include "machinehead/ToolPosition.h"

#include <QObject>
#include <QRecursiveMutex>

// The live machine head as the controller reports it. Device threads write it
// while they parse status reports and the GUI thread reads it, so every field
// is guarded by the mutex. The mutex is recursive because `updated` is emitted
// while it is held: on the GUI thread the connected slot runs at once and may
// read the state again.
class ToolState : public QObject
{
    Q_OBJECT
public:
    explicit ToolState(QObject* parent = nullptr);

    // Frame 1: machine position; frame 2: work position; any other frame: all
    // axes present at 0 (the head is at the origin of its own relative frame).
    ToolPosition position(int frame) const;
    ToolPosition convertPosition(const ToolPosition& position, int from, int to) const;

    // Controllers that report a single position: it is both the machine and
    // the work position.
    // True when an axis changed.
    bool updateFromStatus(const ToolPosition& position, void* sender);
    void updateFrameFromStatus(const ToolPosition& position, int frame, void* sender);
    void setWorkOffset(const ToolPosition& position, void* sender);
    ToolPosition workOffset() const;

    bool isToolOn() const;
    bool coolantOn() const;
    bool vacuumOn() const;
    float toolPower() const;
    void setToolOn(bool on, void* sender);
    void setCoolantOn(bool on, void* sender);
    void setVacuumOn(bool on, void* sender);
    void setToolPower(float power, void* sender);
    // The Z reference is known: the head was homed or Z was zeroed.
    bool isHomed() const;
    void setHomed(bool homed, void* sender);

    // Positions all present at 0, outputs off, power 0; no signal.
    void reset();

signals:
    // A null sender marks a silent change (no application event follows).
    void updated(void* sender);

private:
    void setFlag(bool& field, bool on, void* sender);

    mutable QRecursiveMutex mutex;
    ToolPosition machinePos;
    ToolPosition workPos;
    ToolPosition workOffsetPos; // machine = work + offset
    bool toolOn = false;
    float power = 0.0f;
    bool vacuum = false;
    bool coolant = false;
    bool homedFlag = false;
};
