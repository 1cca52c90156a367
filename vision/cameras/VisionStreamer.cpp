#include "cameras/VisionStreamer.h"

#include <utility>

void VisionStreamer::stop()
{
    if (auto function = std::exchange(stopFunction, nullptr))
        function();
}
