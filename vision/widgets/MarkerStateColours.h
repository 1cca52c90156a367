#pragma once

#include "widgets/VisionMarkersInteractionLayer.h"

// What a detected tag means to the procedure that shows it; the value is the
// tag's colour set in the markers overlay.
enum class MarkerState { Detected = 0, Matched = 1, Collected = 2 };

// Yellow for detected, green for matched (also the colours before any state
// is given), blue for collected; every tag overlay of the alignment and
// calibration procedures uses these.
void useMarkerStateColours(VisionMarkersInteractionLayer& layer);
