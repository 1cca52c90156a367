#include "streams/WinUvcStream.h"

#include "controls/VisionControl.h"

namespace Vision {

void WinUvcStream::createControl(const CameraTarget&)
{
    if (!device())
        return;
    auto control = std::make_shared<VisionControl>();
    if (control->connectToStream(device()))
        initializeControls(std::move(control));
}

} // namespace Vision
