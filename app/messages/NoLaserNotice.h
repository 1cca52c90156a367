#pragma once

class Protocol;
class QWidget;

// A galvo marker's command (Start, Frame, a dialog's or a wizard's Start)
// with no board or card answering: says "No laser connected", and how to
// connect one, in a box over the window whose button was pressed. True when
// it said so (the caller then does nothing); false when the laser answers or
// the driver is no galvo marker's (those report a missing link themselves).
bool noLaserConnected(Protocol* driver, QWidget* where);
