#pragma once

#include "laser/gcode/GCodeStatusReports.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

// The stream thread of GRBL-dialect controllers: adds the jog-cancel and
// override realtime bytes (and, for a scripted driver, the status request and
// the remaining override bytes) to the common table, and reads GRBL's status,
// probe and tool-length reports.
class Protocol_GCode_Thread_Grbl : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    explicit Protocol_GCode_Thread_Grbl(Protocol_GCode_Base* owner);

    static RealtimeTable grblRealtimeTable();
    static RealtimeTable customGrblRealtimeTable();

    // Points of triggered probe cycles, oldest first (controller coordinates).
    QList<ToolPosition> probeResults() const;

protected:
    void ParseStatusReport(const QByteArray& line) override;
    bool IsProbeReport(const QByteArray& line) override;
    void HandleProbeReport(const QByteArray& line) override;
    bool IsToolLengthReport(const QByteArray& line) override;
    void HandleToolLengthReport(const QByteArray& line) override;

private:
    GrblPositionRecords records; // stream thread only
    mutable QMutex probeMutex;
    QList<ToolPosition> probes;
};
