#include "laser/gcode/Protocol_GCode_Thread_Grbl.h"

#include "laser/gcode/Protocol_GCode_Base.h"
#include "machinehead/ToolState.h"

namespace {
void copyAxes(const ReportedAxes& from, float (&to)[4])
{
    std::copy(std::begin(from.values), std::end(from.values), std::begin(to));
}
} // namespace

Protocol_GCode_Thread_Grbl::Protocol_GCode_Thread_Grbl(Protocol_GCode_Base* driver) : Protocol_GCode_Thread(driver)
{
    SetRealtimeCommands(driver->IsCustomGCode() ? customGrblRealtimeTable() : grblRealtimeTable());
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread_Grbl::grblRealtimeTable()
{
    RealtimeTable table = baseRealtimeTable();
    // Every GRBL takes "?" wherever it arrives and answers with a status
    // report alone: sent as a line, its line end would earn an "ok" that no
    // command asked for.
    table.insert('?', RealtimeStatusRequest);
    table.insert(0x84, RealtimePlain); // safety door
    table.insert(0x85, RealtimePlain); // jog cancel
    return table;
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread_Grbl::customGrblRealtimeTable()
{
    RealtimeTable table = grblRealtimeTable();
    for (int byte = 0x90; byte <= 0x9E; ++byte) // feed, rapid and spindle overrides
        table.insert(quint8(byte), RealtimePlain);
    table.insert(0xA0, RealtimePlain); // coolant toggles
    table.insert(0xA1, RealtimePlain);
    return table;
}

QList<ToolPosition> Protocol_GCode_Thread_Grbl::probeResults() const
{
    QMutexLocker lock(&probeMutex);
    return probes;
}

void Protocol_GCode_Thread_Grbl::ParseStatusReport(const QByteArray& line)
{
    // The driver forgets the offset on a disconnect; so does this reading.
    records.workOffsetKnown = owner->workOffsetKnown.load();
    const bool inches = controllerSettings().value(13) > 0.0f;
    const GrblReportResult result = parseGrblStatusReport(line, records, inches);
    owner->workOffsetKnown.store(records.workOffsetKnown);
    if (result.state)
        controllerState.store(*result.state);
    // Grbl 1.1 reports name their state first; older ones are left as they were.
    if (const QList<QByteArray> fields = statusReportFields(line); !fields.isEmpty() && line.contains('|'))
        setReportedState(fields.first());

    ProtocolPositionReport stored = owner->GetPositionReport();
    copyAxes(records.workOffset, stored.workOffset);
    copyAxes(records.machine, stored.machinePos);
    copyAxes(records.work, stored.workPos);
    owner->setPositionReport(stored);

    const ReportAxisMapping mapping = owner->reportMapping();
    if (result.workOffset) {
        ReportedAxes offset = records.workOffset;
        offset.count = ToolPosition::AxisCount; // the offset holds every axis
        tools->setWorkOffset(mappedPosition(offset, mapping), this);
    }
    if (result.work)
        tools->updateFrameFromStatus(mappedPosition(records.work, mapping), OriginWork, this);
    if (result.machine) {
        const ToolPosition machine = mappedPosition(records.machine, mapping);
        tools->updateFrameFromStatus(machine, OriginMachine, this);
        if (!result.work && m100Device)
            tools->updateFrameFromStatus(machine, OriginWork, this);
    }
}

bool Protocol_GCode_Thread_Grbl::IsProbeReport(const QByteArray& line) { return line.startsWith("[PRB:"); }

void Protocol_GCode_Thread_Grbl::HandleProbeReport(const QByteArray& line)
{
    if (const std::optional<ToolPosition> point = parseProbeReport(line)) {
        QMutexLocker lock(&probeMutex);
        probes.append(*point);
    }
}

bool Protocol_GCode_Thread_Grbl::IsToolLengthReport(const QByteArray& line) { return line.startsWith("[TLO:"); }

void Protocol_GCode_Thread_Grbl::HandleToolLengthReport(const QByteArray& line)
{
    if (const std::optional<float> offset = parseToolLengthReport(line)) {
        ProtocolPositionReport stored = owner->GetPositionReport();
        stored.toolLengthOffset = *offset;
        owner->setPositionReport(stored);
    }
}
