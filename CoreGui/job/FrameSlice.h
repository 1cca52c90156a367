#pragma once

#include "job/FramePointList.h"
#include "job/MarkSlice.h"

// One slice of a rotary or split marking run as the red pointer shows it
// before marking: the slice's band and axis target (its shape lists stay
// empty) and the outline traced there, in field millimetres: a closed
// polygon whose first point repeats at its end, or for the output centre the
// line A, B, A. Neither has a jump.
struct FrameSlice : MarkSlice {
    FramePointList outline;
};
