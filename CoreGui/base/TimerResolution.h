#pragma once

// Requests for a fine system timer while machines are connected. Every
// request (on) is paired with one release (off); connections and drivers make
// them from any thread. This system's timers need no raising, so only the
// count of open requests is kept (it shows unpaired calls); a release without
// request is logged and ignored.
void requestHighTimerResolution(bool on);

// Open requests.
int highTimerResolutionRequests();
