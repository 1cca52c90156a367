#pragma once

#include "laser/gcode/Protocol_GCode_Thread.h"

// The stream thread of RepRapFirmware controllers: their M114 replies carry
// the work position and, after "Machine", the machine position.
class Protocol_GCode_Thread_RepRap : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

protected:
    void ParseStatusReport(const QByteArray& line) override;
};
