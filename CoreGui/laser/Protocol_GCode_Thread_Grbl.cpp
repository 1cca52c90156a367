#include "Protocol_GCode_Thread_Grbl.h"

#include "Protocol_GCode_Base.h"

Protocol_GCode_Thread_Grbl::Protocol_GCode_Thread_Grbl(Protocol_GCode_Base* driver) : Protocol_GCode_Thread(driver)
{
    SetRealtimeCommands(driver->IsCustomGCode() ? customGrblRealtimeTable() : grblRealtimeTable());
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread_Grbl::grblRealtimeTable()
{
    RealtimeTable table = baseRealtimeTable();
    table.insert(0x84, RealtimePlain); // safety door
    table.insert(0x85, RealtimePlain); // jog cancel
    return table;
}

Protocol_GCode_Thread::RealtimeTable Protocol_GCode_Thread_Grbl::customGrblRealtimeTable()
{
    RealtimeTable table = grblRealtimeTable();
    table.insert('?', RealtimeStatusRequest);
    for (int byte = 0x90; byte <= 0x9E; ++byte) // feed, rapid and spindle overrides
        table.insert(quint8(byte), RealtimePlain);
    table.insert(0xA0, RealtimePlain); // coolant toggles
    table.insert(0xA1, RealtimePlain);
    return table;
}
