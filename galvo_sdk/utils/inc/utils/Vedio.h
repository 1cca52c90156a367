#pragma once

#include "utils/Image.h"

namespace utils {

// A camera or video file as a source of images, as the kit's interface offers it: with no
// capture back end nothing opens (NotSupported, 0x230002) and no camera is counted.
class Vedio {
public:
    Vedio() = default;
    explicit Vedio(int32_t) {}
    explicit Vedio(const path&) {}
    Vedio(const Vedio&) = default;
    Vedio& operator=(const Vedio&) = default;
    ~Vedio() = default;

    void close() {}
    SdkError open(int32_t camera);
    SdkError open(const path& file);
    bool isOpen() const { return false; }
    SdkError grab();
    SdkError capture(Image& image);
    SdkError fetch(Image& image);
    bool setFrame(uint64_t) { return false; }
    uint64_t totalFrames() const { return 0; }
    uint32_t getFrameWidth() const { return 0; }
    uint32_t getFrameHeight() const { return 0; }
    double getFrameRate() const { return 0.0; }
    static uint32_t getCameraCount() { return 0; }
};

} // namespace utils
