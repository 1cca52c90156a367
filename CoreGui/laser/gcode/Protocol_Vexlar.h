#pragma once

#include "laser/gcode/Protocol_GRBL.h"

// The Vexlar 1 machines: GRBL controllers on a USB serial link. They differ
// from GRBL only in their names, their link set-up and the one rotary axis.
class Protocol_Vexlar : public Protocol_GRBL
{
public:
    Protocol_Vexlar();

    // Without a port named by the user, the board is found by its USB ids
    // (product 0x0043, vendor 0x2341); no device key is read.
    void LoadConnectionSettings(Connection* connection) override;
    bool RotaryAxisAllowed(int axis) override;
};

class Protocol_Vexlar1A3 : public Protocol_Vexlar
{
public:
    QString GetDeviceName() override;
};

class Protocol_Vexlar1A4 : public Protocol_Vexlar
{
public:
    QString GetDeviceName() override;
};
