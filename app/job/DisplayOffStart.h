#pragma once

class AppContext;

// The Start gate's check of "Ignore 'Start' Button if Monitor is Off /
// Asleep": while the setting is on, a Start pressed while the display was
// off or asleep (the key press that woke it included) is refused, and the
// status line says why. True when refused.
bool refusedWhileDisplayOff(AppContext& context);
