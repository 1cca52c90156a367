#include "Protocol_GCode_Thread_Marlin.h"

#include "GCodeStatusReports.h"
#include "Protocol_GCode_Base.h"
#include "ToolState.h"

void Protocol_GCode_Thread_Marlin::ParseStatusReport(const QByteArray& line)
{
    if (const std::optional<ToolPosition> position = parseMarlinPosition(line, owner->reportMapping()))
        tools->updateFromStatus(*position, this);
}
