#pragma once

#include "laser/gcode/Protocol_GCode_Thread.h"

// The stream thread of Smoothieware boards.
class Protocol_GCode_Thread_Smoothie : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

protected:
    void ParseStatusReport(const QByteArray& line) override;
};
