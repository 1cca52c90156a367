#pragma once

#include "utils/Color.h"
#include "utils/debug/SdkError.h"
#include "utils/filesystem/Path.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace utils {

// The object of an imaging back end behind an image; a back end derives from it. The library
// has none: every image it makes holds none.
class ImageImpl {
public:
    virtual ~ImageImpl() = default;
};

// A raster image as the kit's interface offers it. Without an imaging back end it never holds
// pixels: every operation on pixels answers NotSupported (0x230002) and changes nothing. What
// it keeps is the resolution in dots per inch (65535 until set; the setters take at most
// g_maxDPI) and the ownership of a back-end object.
class Image {
public:
    enum class adaptiveMethod : uint8_t { Mean = 0, Gaussian = 1 };
    enum class errorDiffusionType : uint8_t { FloydSteinberg = 0, Jarvis = 1, Stucki = 2, Atkinson = 3 };
    enum class OrderedDitherType : uint8_t { Bayer2 = 0, Bayer4 = 1, Bayer8 = 2 };

    static constexpr uint16_t g_maxDPI = 1000;
    static constexpr uint32_t g_maxSize = 65535;

    Image();
    // Takes the object and both resolutions as they are.
    Image(ImageImpl* impl, uint16_t dpiX, uint16_t dpiY);
    // The resolutions only: a back-end object is never shared.
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image();

    void close();
    void setImpl(ImageImpl* impl);
    void setImpl(const ImageImpl* impl);  // not owned: nothing changes
    ImageImpl* getImpl();
    const ImageImpl* getImpl() const;

    void setDPIX(uint16_t dpi);
    void setDPIY(uint16_t dpi);
    void setDPI(uint16_t dpiX, uint16_t dpiY);  // both or neither
    uint16_t getDPIX() const { return dpiX_; }
    uint16_t getDPIY() const { return dpiY_; }
    void getDPI(uint16_t& dpiX, uint16_t& dpiY) const;

    // Millimetres: pixels / dpi * 25.4.
    float actualWidth() const;
    float actualHeight() const;
    uint32_t width() const { return 0; }
    uint32_t height() const { return 0; }
    uint8_t channels() const { return 0; }
    uint32_t bytesPerLine() const { return 0; }
    uint64_t size() const { return 0; }
    const uint8_t* data() const { return nullptr; }
    bool empty() const { return true; }
    bool isGray() const { return false; }
    color_modes colorMode() const { return color_modes{}; }

    static uint16_t getDefaultDPI() { return 0; }
    static void setDefaultDPI(uint16_t) {}
    static std::shared_ptr<Image> makeImage(uint32_t width, uint32_t height, const Color& color);
    static std::shared_ptr<Image> makeImage(const std::string& fileName);

    void clear() {}
    void drawPoint(int32_t, int32_t, const Color&) {}
    void drawLine(int32_t, int32_t, int32_t, int32_t, const Color&) {}

    // The file's mapping's code when it does not map, else NotSupported.
    SdkError open(const path& file);
    std::vector<uint8_t> writeToMemory(const std::string& format) const;
    std::string base64Encode(const std::string& format) const;
    // InvalidArgument for an empty text, else NotSupported once the text is decoded.
    SdkError base64Decode(const std::string& text);
    SdkError readFromMemory(const uint8_t* data, uint64_t count);
    SdkError save(const path& file) const;
    SdkError setData(const uint8_t* data, uint64_t count, uint32_t width, uint32_t height);

    // Pixel operations, on the image itself or into a target image: all NotSupported.
    SdkError adaptiveBrightnessContrast();
    SdkError adaptiveBrightnessContrast(Image& target) const;
    SdkError adaptiveGlobalThreshold();
    SdkError adaptiveGlobalThreshold(Image& target) const;
    SdkError adaptiveLocalThreshold(adaptiveMethod method, int32_t blockSize, double constant);
    SdkError adaptiveLocalThreshold(Image& target, adaptiveMethod method, int32_t blockSize, double constant) const;
    SdkError applyAlphaMask(const Image& mask, uint8_t threshold);
    SdkError applyAlphaMask(Image& target, const Image& mask, uint8_t threshold) const;
    SdkError applyImageMask(const Image& mask, const Color& color);
    SdkError applyImageMask(Image& target, const Image& mask, const Color& color) const;
    SdkError applySMask(bool first, bool second, bool third);
    SdkError applySMask(Image& target, bool first, bool second, bool third) const;
    SdkError errorDiffusionDither(errorDiffusionType type, uint8_t threshold);
    SdkError errorDiffusionDither(Image& target, errorDiffusionType type, uint8_t threshold) const;
    SdkError errorDiffusionDither(uint32_t matrixWidth, uint32_t matrixHeight, const float* weights, uint8_t threshold);
    SdkError errorDiffusionDither(Image& target, uint32_t matrixWidth, uint32_t matrixHeight, const float* weights,
                                  uint8_t threshold) const;
    SdkError gammaCorrection(int32_t amount);
    SdkError gammaCorrection(Image& target, int32_t amount) const;
    SdkError orderedDither(OrderedDitherType type, uint8_t threshold);
    SdkError orderedDither(Image& target, OrderedDitherType type, uint8_t threshold) const;
    SdkError resizeTo(uint32_t width, uint32_t height);
    SdkError resizeTo(Image& target, uint32_t width, uint32_t height) const;
    SdkError resizeWithDPI(uint16_t oldDpiX, uint16_t newDpiX, uint16_t oldDpiY, uint16_t newDpiY);
    SdkError resizeWithDPI(Image& target, uint16_t oldDpiX, uint16_t newDpiX, uint16_t oldDpiY, uint16_t newDpiY) const;
    SdkError reverse();
    SdkError reverse(Image& target) const;
    SdkError rotate(double angle, bool flag);
    SdkError rotate(Image& target, double angle, bool flag) const;
    SdkError setAlpha(uint8_t value);
    SdkError setAlpha(Image& target, uint8_t value) const;
    SdkError setBrightnessContrast(int32_t brightness, int32_t contrast);
    SdkError setBrightnessContrast(Image& target, int32_t brightness, int32_t contrast) const;
    SdkError sketch(int32_t amount);
    SdkError sketch(Image& target, int32_t amount) const;
    SdkError threshold(uint8_t level);
    SdkError threshold(Image& target, uint8_t level) const;
    SdkError toGray();
    SdkError toGray(Image& target) const;
    SdkError zoomROI(int32_t x, int32_t y, uint32_t width, uint32_t height, double factorX, double factorY,
                     int32_t offsetX, int32_t offsetY);
    SdkError zoomROI(Image& target, int32_t x, int32_t y, uint32_t width, uint32_t height, double factorX,
                     double factorY, int32_t offsetX, int32_t offsetY) const;

private:
    std::unique_ptr<ImageImpl> impl_;
    uint16_t dpiX_ = 65535;
    uint16_t dpiY_ = 65535;
};

} // namespace utils
