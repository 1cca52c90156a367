#pragma once

class IconTheme;

// Hands the icon colours to the icon plug-in through the application object:
// a copy of the theme as "qvIconTheme/IconTheme", then its hash as
// "qvIconTheme/IconThemeHash" (the plug-in watches the hash, so it is set
// last). Without an application object nothing is set. GUI thread only.
void publishIconTheme(const IconTheme& iconTheme);
