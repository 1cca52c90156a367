#pragma once

#include <Qt>

// A jog distance scaled by the keyboard modifiers held: Ctrl and Shift 0.1,
// Ctrl 0.2, Shift 5, Alt (without Ctrl or Shift) 0.02, none 1.
float scaleJogByModifiers(float distance, Qt::KeyboardModifiers modifiers);
