#pragma once

// Start-up's theme step, run once after the application object exists with
// the style "fusion": the user's theme named in "theme.ini" when it loads,
// else the built-in theme of the system colour scheme named "System"; the
// chosen theme is applied (palette, icon theme) and attached to the style
// sheets. A theme chosen later in the preferences takes effect at the next
// start.
void applyStartupTheme();

// Whether the splash is the dark one: the applied theme's colour scheme,
// else the system's.
bool startupSplashDark();
