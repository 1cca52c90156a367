#pragma once

#include "geometry/XForm.h"
#include "laser/galvo/GalvoKind.h"

struct GalvoDeviceSettings;

// Board coordinates per millimetre: galvo units (65535 across the field) on
// JCZ boards, micrometres on EZCad 3 boards.
double galvoBoardUnitsPerMm(const GalvoDeviceSettings& settings, GalvoKind kind);

// The affine map from document millimetres to board coordinates: the field
// angle first, then the galvo signs, scales and axis swap, then the field
// offset (which carries no sign). A recognised correction file without
// "CorScaleOverride" sets both galvo scales of the record to 1 first.
XForm galvoFieldTransform(GalvoDeviceSettings& settings, GalvoKind kind, bool correctionValid);

// Board speed units per mm/s of the JCZ and EZCad 3 workers.
float galvoSpeedFactor(const GalvoDeviceSettings& settings);
