#include "geometry/OutputTolerance.h"

namespace {
float g_outputTolerance = 0.05f;
}

float outputTolerance()
{
    return g_outputTolerance;
}

void setOutputTolerance(float mm)
{
    g_outputTolerance = mm;
}
