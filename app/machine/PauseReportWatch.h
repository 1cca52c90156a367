#pragma once

#include <functional>

class Protocol;
class QAbstractButton;

// A Pause/Resume button that says what the machine is doing, not what was
// asked of it. A controller takes a feed hold or a resume a moment after it
// is asked (a realtime byte on the wire), so after the press the button
// follows the driver's report until it shows the asked state or five seconds
// have passed; never before. The driver is looked up on every tick: it may
// be gone by then.
void togglePauseFollowingReport(QAbstractButton* button, const std::function<Protocol*()>& driver);
