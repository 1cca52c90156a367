#include "Protocol_GCode_Thread_Smoothie.h"

#include "GCodeStatusReports.h"
#include "Protocol_GCode_Base.h"
#include "ToolState.h"

void Protocol_GCode_Thread_Smoothie::ParseStatusReport(const QByteArray& line)
{
    for (const auto& [frame, position] : parseSmoothieStatusReport(line, owner->reportMapping()))
        tools->updateFrameFromStatus(position, frame, this);
}
