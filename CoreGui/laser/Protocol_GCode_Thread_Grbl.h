#pragma once

#include "Protocol_GCode_Thread.h"

// The stream thread of GRBL-dialect controllers: adds the jog-cancel and
// override realtime bytes (and, for a scripted driver, the status request and
// the remaining override bytes) to the common table.
class Protocol_GCode_Thread_Grbl : public Protocol_GCode_Thread
{
    Q_OBJECT

public:
    explicit Protocol_GCode_Thread_Grbl(Protocol_GCode_Base* owner);

    static RealtimeTable grblRealtimeTable();
    static RealtimeTable customGrblRealtimeTable();
};
