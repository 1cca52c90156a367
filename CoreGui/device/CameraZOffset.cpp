#include "device/CameraZOffset.h"
#include "base/SeamRegistry.h"

namespace {
const SurfaceHeightSource* g_source = nullptr;
const SeamRegistration surfaceHeightSeam("setSurfaceHeightSource", [] { return g_source != nullptr; });
}

void setSurfaceHeightSource(const SurfaceHeightSource* source)
{
    g_source = source;
}

float currentCameraZOffset()
{
    if (!g_source)
        return 0;
    float offset = 0;
    if (g_source->isSupportHeightShown())
        offset += g_source->supportHeight();
    if (g_source->isMaterialHeightShown())
        offset += g_source->materialHeight();
    return offset;
}

bool heightBoxesShown()
{
    return g_source && (g_source->isSupportHeightShown() || g_source->isMaterialHeightShown());
}

bool supportHeightShown()
{
    return g_source && g_source->isSupportHeightShown();
}

bool materialHeightShown()
{
    return g_source && g_source->isMaterialHeightShown();
}
