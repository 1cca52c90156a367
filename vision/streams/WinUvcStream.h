#pragma once

#include "streams/UvcStream.h"

namespace Vision {

// The USB stream with the camera's hardware controls: each first frame
// makes its control set anew.
class WinUvcStream : public UvcStream
{
    Q_OBJECT
public:
    using UvcStream::UvcStream;

    void createControl(const CameraTarget& target) override;
};

} // namespace Vision
