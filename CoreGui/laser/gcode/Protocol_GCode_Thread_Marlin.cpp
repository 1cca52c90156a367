#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"

#include "laser/gcode/GCodeStatusReports.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "machinehead/ToolState.h"

void Protocol_GCode_Thread_Marlin::ParseStatusReport(const QByteArray& line)
{
    if (const std::optional<ToolPosition> position = parseMarlinPosition(line, owner->reportMapping()))
        tools->updateFromStatus(*position, this);
}
