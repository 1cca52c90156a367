#pragma once

#include "capture/CaptureBackend.h"

#include <QString>

#include <linux/videodev2.h>

// An open V4L2 device node (non-blocking, so no call waits for a frame).
// Its ioctls retry on EINTR and throw CaptureError with errno.
class V4l2Node
{
public:
    // Throws when the path cannot be opened or is not a character device.
    explicit V4l2Node(const QString& path);
    ~V4l2Node();
    V4l2Node(const V4l2Node&) = delete;
    V4l2Node& operator=(const V4l2Node&) = delete;

    int fd() const { return handle; }
    // Gives the descriptor to the caller, who closes it.
    int release();
    void control(unsigned long request, void* argument, const char* what) const;
    // False (instead of throwing) for the errors an enumeration ends with.
    bool tryControl(unsigned long request, void* argument) const;
    // The device's own capabilities (the node's, not the whole driver's).
    v4l2_capability capabilities() const;
    // Whether it captures video frames by streaming (not a metadata node).
    bool capturesVideo() const;
    QString cardName() const;

private:
    int handle = -1;
};

// Throws CaptureError for the current errno, naming what failed.
[[noreturn]] void throwErrno(const char* what);
