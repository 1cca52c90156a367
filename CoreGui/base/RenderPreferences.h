#pragma once

// The preferences that rasterising code reads: the display tolerance (mm,
// "DisplayTolerance", default 1.0) and the selected device's mirror flags,
// which the main window copies from the device record when a device is
// selected (both off until then). The preferences set them here when they
// load or change. GUI thread only.
float displayTolerance();
void setDisplayTolerance(float mm);

// "ReduceMotion" (off until set): effects that flicker or slide are left out.
bool reducedMotion();
void setReducedMotion(bool on);

bool deviceMirrorX();
bool deviceMirrorY();
void setDeviceMirror(bool mirrorX, bool mirrorY);
