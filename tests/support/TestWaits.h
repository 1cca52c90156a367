#pragma once

// How long a test waits for something that must come (a controller's line, a
// driver's rest, a message) before it calls the wait a hang. Such a wait ends
// as soon as its event comes, so the bound says nothing about speed: a loaded
// machine may take many seconds to get a line to a fake controller, and a
// window of a few seconds would fail there. A wait that checks that something
// does not come keeps its own short window.
inline constexpr int kEventWaitMs = 60000;
