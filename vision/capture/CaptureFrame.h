#pragma once

// What keeps one delivered frame's buffer: the capture neither reuses nor
// unmaps that buffer while the holder lives. Deleting it gives the buffer
// back, from any thread.
class CaptureFrame
{
public:
    virtual ~CaptureFrame() = default;
};
