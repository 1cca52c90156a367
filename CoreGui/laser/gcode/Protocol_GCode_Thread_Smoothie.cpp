#include "laser/gcode/Protocol_GCode_Thread_Smoothie.h"

#include "laser/gcode/GCodeStatusReports.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "machinehead/ToolState.h"

void Protocol_GCode_Thread_Smoothie::ParseStatusReport(const QByteArray& line)
{
    for (const auto& [frame, position] : parseSmoothieStatusReport(line, owner->reportMapping()))
        tools->updateFrameFromStatus(position, frame, this);
}
