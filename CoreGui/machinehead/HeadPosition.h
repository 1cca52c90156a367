#pragma once

#include "machinehead/ToolPosition.h"

class ToolState;

// Sets the machine head from a position a controller reported, axis by axis
// for the axes present: in frame OriginMachine or OriginWork the axes replace
// those of the current position in that frame; in OriginRelative they are
// added to the current machine position. True when an axis changed. Any
// thread (the state locks itself).
bool setHeadPosition(ToolState& state, const ToolPosition& position, int frame);
// The same on the program's machine head.
bool setHeadPosition(const ToolPosition& position, int frame);
bool setHeadX(float value, int frame);
bool setHeadY(float value, int frame);
bool setHeadZ(float value, int frame);
bool setHeadA(float value, int frame);
