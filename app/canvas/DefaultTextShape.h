#pragma once

#include "geometry/Point2.h"

#include <memory>

class TextShape;

// A new, empty text at `at` (document millimetres) on the current vector
// layer, in the preferences' default font and height: what a paste of plain
// text and the text tool start from. The text options panel takes this over
// (its createTextShape hands in the panel's font, spacing, alignment and
// switches) once it exists.
std::unique_ptr<TextShape> makeDefaultTextShape(const Point2& at);
