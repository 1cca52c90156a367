#include "utils/Image.h"

#include "utils/algorithm/Base64.h"
#include "utils/filesystem/RoMmFile.h"

namespace utils {

namespace {

// The answer of every operation that needs pixels: the library has no imaging back end.
constexpr SdkError kNoPixels = SdkError::NotSupported;

} // namespace

Image::Image() = default;

Image::Image(ImageImpl* impl, uint16_t dpiX, uint16_t dpiY) : impl_(impl), dpiX_(dpiX), dpiY_(dpiY) {}

Image::Image(const Image& other) : dpiX_(other.dpiX_), dpiY_(other.dpiY_) {}

Image& Image::operator=(const Image& other)
{
    dpiX_ = other.dpiX_;
    dpiY_ = other.dpiY_;
    return *this;
}

Image::Image(Image&& other) noexcept = default;
Image& Image::operator=(Image&& other) noexcept = default;
Image::~Image() = default;

void Image::close()
{
    impl_.reset();
}

void Image::setImpl(ImageImpl* impl)
{
    if (impl != impl_.get())
        impl_.reset(impl);
}

void Image::setImpl(const ImageImpl*) {}

ImageImpl* Image::getImpl() { return impl_.get(); }
const ImageImpl* Image::getImpl() const { return impl_.get(); }

void Image::setDPIX(uint16_t dpi)
{
    if (dpi <= g_maxDPI)
        dpiX_ = dpi;
}

void Image::setDPIY(uint16_t dpi)
{
    if (dpi <= g_maxDPI)
        dpiY_ = dpi;
}

void Image::setDPI(uint16_t dpiX, uint16_t dpiY)
{
    if (dpiX <= g_maxDPI && dpiY <= g_maxDPI) {
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
}

void Image::getDPI(uint16_t& dpiX, uint16_t& dpiY) const
{
    dpiX = dpiX_;
    dpiY = dpiY_;
}

float Image::actualWidth() const { return static_cast<float>(width()) / static_cast<float>(dpiX_) * 25.4f; }
float Image::actualHeight() const { return static_cast<float>(height()) / static_cast<float>(dpiY_) * 25.4f; }

std::shared_ptr<Image> Image::makeImage(uint32_t, uint32_t, const Color&) { return nullptr; }
std::shared_ptr<Image> Image::makeImage(const std::string&) { return nullptr; }

SdkError Image::open(const path& file)
{
    ro_mmfile mapping;
    const SdkError mapped = mapping.open(file);
    return mapped != SdkError::Success ? mapped : kNoPixels;
}

std::vector<uint8_t> Image::writeToMemory(const std::string&) const { return {}; }

std::string Image::base64Encode(const std::string& format) const
{
    const std::vector<uint8_t> bytes = writeToMemory(format);
    return algorithm::base64::encode(bytes.data(), bytes.size());
}

SdkError Image::base64Decode(const std::string& text)
{
    if (text.empty())
        return SdkError::InvalidArgument;
    algorithm::base64::decode(text);
    return kNoPixels;
}

SdkError Image::readFromMemory(const uint8_t*, uint64_t) { return kNoPixels; }
SdkError Image::save(const path&) const { return kNoPixels; }
SdkError Image::setData(const uint8_t*, uint64_t, uint32_t, uint32_t) { return kNoPixels; }

SdkError Image::adaptiveBrightnessContrast() { return kNoPixels; }
SdkError Image::adaptiveBrightnessContrast(Image&) const { return kNoPixels; }
SdkError Image::adaptiveGlobalThreshold() { return kNoPixels; }
SdkError Image::adaptiveGlobalThreshold(Image&) const { return kNoPixels; }
SdkError Image::adaptiveLocalThreshold(adaptiveMethod, int32_t, double) { return kNoPixels; }
SdkError Image::adaptiveLocalThreshold(Image&, adaptiveMethod, int32_t, double) const { return kNoPixels; }
SdkError Image::applyAlphaMask(const Image&, uint8_t) { return kNoPixels; }
SdkError Image::applyAlphaMask(Image&, const Image&, uint8_t) const { return kNoPixels; }
SdkError Image::applyImageMask(const Image&, const Color&) { return kNoPixels; }
SdkError Image::applyImageMask(Image&, const Image&, const Color&) const { return kNoPixels; }
SdkError Image::applySMask(bool, bool, bool) { return kNoPixels; }
SdkError Image::applySMask(Image&, bool, bool, bool) const { return kNoPixels; }
SdkError Image::errorDiffusionDither(errorDiffusionType, uint8_t) { return kNoPixels; }
SdkError Image::errorDiffusionDither(Image&, errorDiffusionType, uint8_t) const { return kNoPixels; }
SdkError Image::errorDiffusionDither(uint32_t, uint32_t, const float*, uint8_t) { return kNoPixels; }
SdkError Image::errorDiffusionDither(Image&, uint32_t, uint32_t, const float*, uint8_t) const { return kNoPixels; }
SdkError Image::gammaCorrection(int32_t) { return kNoPixels; }
SdkError Image::gammaCorrection(Image&, int32_t) const { return kNoPixels; }
SdkError Image::orderedDither(OrderedDitherType, uint8_t) { return kNoPixels; }
SdkError Image::orderedDither(Image&, OrderedDitherType, uint8_t) const { return kNoPixels; }
SdkError Image::resizeTo(uint32_t, uint32_t) { return kNoPixels; }
SdkError Image::resizeTo(Image&, uint32_t, uint32_t) const { return kNoPixels; }
SdkError Image::resizeWithDPI(uint16_t, uint16_t, uint16_t, uint16_t) { return kNoPixels; }
SdkError Image::resizeWithDPI(Image&, uint16_t, uint16_t, uint16_t, uint16_t) const { return kNoPixels; }
SdkError Image::reverse() { return kNoPixels; }
SdkError Image::reverse(Image&) const { return kNoPixels; }
SdkError Image::rotate(double, bool) { return kNoPixels; }
SdkError Image::rotate(Image&, double, bool) const { return kNoPixels; }
SdkError Image::setAlpha(uint8_t) { return kNoPixels; }
SdkError Image::setAlpha(Image&, uint8_t) const { return kNoPixels; }
SdkError Image::setBrightnessContrast(int32_t, int32_t) { return kNoPixels; }
SdkError Image::setBrightnessContrast(Image&, int32_t, int32_t) const { return kNoPixels; }
SdkError Image::sketch(int32_t) { return kNoPixels; }
SdkError Image::sketch(Image&, int32_t) const { return kNoPixels; }
SdkError Image::threshold(uint8_t) { return kNoPixels; }
SdkError Image::threshold(Image&, uint8_t) const { return kNoPixels; }
SdkError Image::toGray() { return kNoPixels; }
SdkError Image::toGray(Image&) const { return kNoPixels; }
SdkError Image::zoomROI(int32_t, int32_t, uint32_t, uint32_t, double, double, int32_t, int32_t) { return kNoPixels; }
SdkError Image::zoomROI(Image&, int32_t, int32_t, uint32_t, uint32_t, double, double, int32_t, int32_t) const
{
    return kNoPixels;
}

} // namespace utils
