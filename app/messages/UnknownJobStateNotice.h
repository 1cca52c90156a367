#pragma once

class Protocol;
class QWidget;

// A job about to start while the machine may still run the last one (its end
// never seen, no abort confirmed since): says so in a box over the window
// whose button was pressed, and that Stop settles it. True when it said so
// (the caller then starts nothing); false when the last job's state is known.
bool unknownJobStateRefused(Protocol* driver, QWidget* where);
