#include "laser/gcode/Protocol_GCode_Thread_RepRap.h"

#include "laser/gcode/GCodeStatusReports.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "machinehead/ToolState.h"

void Protocol_GCode_Thread_RepRap::ParseStatusReport(const QByteArray& line)
{
    const std::optional<RepRapPosition> position = parseRepRapPosition(line, owner->reportMapping());
    if (!position)
        return;
    if (position->machine) {
        tools->updateFrameFromStatus(position->work, OriginWork, this);
        tools->updateFrameFromStatus(*position->machine, OriginMachine, this);
    } else {
        tools->updateFromStatus(position->work, this);
    }
}
