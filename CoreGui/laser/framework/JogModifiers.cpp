#include "laser/framework/JogModifiers.h"

float scaleJogByModifiers(float distance, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && shift)
        return distance * 0.1f;
    if (ctrl)
        return distance * 0.2f;
    if (shift)
        return distance * 5.0f;
    if (modifiers & Qt::AltModifier)
        return distance * 0.02f;
    return distance;
}
