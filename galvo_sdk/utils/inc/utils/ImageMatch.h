#pragma once

#include "utils/Image.h"

namespace utils {

// Template matching over images, as the kit's interface offers it: with no imaging back end no
// template is ever set (NotSupported, 0x230002) and nothing matches. It keeps a resolution and
// a back-end object as an image does.
class ImageMatch {
public:
    ImageMatch() = default;
    ImageMatch(ImageImpl* impl, uint16_t dpiX, uint16_t dpiY) : impl_(impl), dpiX_(dpiX), dpiY_(dpiY) {}
    ImageMatch(const ImageMatch& other) : dpiX_(other.dpiX_), dpiY_(other.dpiY_) {}
    ImageMatch& operator=(const ImageMatch& other)
    {
        dpiX_ = other.dpiX_;
        dpiY_ = other.dpiY_;
        return *this;
    }
    ~ImageMatch() = default;

    SdkError setImage(const Image& image);
    SdkError setImage(Image&& image);
    bool imageMatch(const Image& image, double scoreThreshold, Image* result = nullptr) const;

private:
    std::unique_ptr<ImageImpl> impl_;
    uint16_t dpiX_ = 65535;
    uint16_t dpiY_ = 65535;
};

} // namespace utils
