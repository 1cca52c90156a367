#include "base/RenderPreferences.h"

namespace {
float g_displayTolerance = 1.0f;
bool g_mirrorX = false;
bool g_mirrorY = false;
} // namespace

float displayTolerance()
{
    return g_displayTolerance;
}

void setDisplayTolerance(float mm)
{
    g_displayTolerance = mm;
}

bool deviceMirrorX()
{
    return g_mirrorX;
}

bool deviceMirrorY()
{
    return g_mirrorY;
}

void setDeviceMirror(bool mirrorX, bool mirrorY)
{
    g_mirrorX = mirrorX;
    g_mirrorY = mirrorY;
}
