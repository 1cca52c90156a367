#include "utils/Color.h"

namespace utils {

namespace {

bool isModel(color_modes mode)
{
    return mode >= color_modes::RGB && mode <= color_modes::HSV;
}

uint8_t grayOf(const rgb_t& c)
{
    return static_cast<uint8_t>(static_cast<int>(0.299 * c.red + 0.587 * c.green + 0.114 * c.blue));
}

} // namespace

const Color Color::Transparent{color_modes::RGBA, rgba_t(255, 255, 255, 0)};
const Color Color::White{color_modes::RGBA, rgba_t(255, 255, 255, 100)};
const Color Color::Black{color_modes::RGBA, rgba_t(0, 0, 0, 100)};
const Color Color::Gray{color_modes::RGBA, rgba_t(190, 190, 190, 100)};
const Color Color::Red{color_modes::RGBA, rgba_t(255, 0, 0, 100)};
const Color Color::Green{color_modes::RGBA, rgba_t(0, 255, 0, 100)};
const Color Color::Blue{color_modes::RGBA, rgba_t(0, 0, 255, 100)};
const Color Color::Yellow{color_modes::RGBA, rgba_t(255, 255, 0, 100)};
const Color Color::Cyan{color_modes::RGBA, rgba_t(0, 255, 255, 100)};

// Transparent, built here rather than copied: a colour made while the library loads must not
// depend on the order in which the constants are set.
Color::Color() : Color(color_modes::RGBA, rgba_t(255, 255, 255, 0)) {}

Color Color::from_rgb(uint8_t red, uint8_t green, uint8_t blue) { return {color_modes::RGB, rgb_t(red, green, blue)}; }
Color Color::from_rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity)
{
    return {color_modes::RGBA, rgba_t(red, green, blue, opacity)};
}
Color Color::from_cmy(uint8_t cyan, uint8_t magenta, uint8_t yellow)
{
    return {color_modes::CMY, cmy_t(cyan, magenta, yellow)};
}
Color Color::from_cmyk(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t black)
{
    return {color_modes::CMYK, cmyk_t(cyan, magenta, yellow, black)};
}
Color Color::from_hsl(uint16_t hue, uint8_t saturation, uint8_t lightness)
{
    return {color_modes::HSL, hsl_t(hue, saturation, lightness)};
}
Color Color::from_hsv(uint16_t hue, uint8_t saturation, uint8_t value)
{
    return {color_modes::HSV, hsv_t(hue, saturation, value)};
}

uint8_t Color::grayValue() const
{
    if (mode_ == color_modes::GRAY)
        return values_.gray;
    return isModel(mode_) ? grayOf(rgbValue()) : 0;
}

rgb_t Color::rgbValue() const
{
    switch (mode_) {
    case color_modes::RGB: return values_.rgb;
    case color_modes::RGBA: return rgba2rgb(values_.rgba);
    case color_modes::CMY: return cmy2rgb(values_.cmy);
    case color_modes::CMYK: return cmyk2rgb(values_.cmyk);
    case color_modes::HSL: return hsl2rgb(values_.hsl);
    case color_modes::HSV: return hsv2rgb(values_.hsv);
    case color_modes::GRAY: break;
    }
    return {};
}

rgba_t Color::rgbaValue() const
{
    return mode_ == color_modes::RGBA ? values_.rgba : rgba_t(rgbValue(), 100);
}

cmy_t Color::cmyValue() const
{
    if (!isModel(mode_))
        return {};
    if (mode_ == color_modes::CMY)
        return values_.cmy;
    return mode_ == color_modes::CMYK ? cmyk2cmy(values_.cmyk) : rgb2cmy(rgbValue());
}

cmyk_t Color::cmykValue() const
{
    if (!isModel(mode_))
        return {};
    if (mode_ == color_modes::CMYK)
        return values_.cmyk;
    return mode_ == color_modes::CMY ? cmy2cmyk(values_.cmy) : rgb2cmyk(rgbValue());
}

hsl_t Color::hslValue() const
{
    if (!isModel(mode_))
        return {};
    return mode_ == color_modes::HSL ? values_.hsl : rgb2hsl(rgbValue());
}

hsv_t Color::hsvValue() const
{
    if (!isModel(mode_))
        return {};
    return mode_ == color_modes::HSV ? values_.hsv : rgb2hsv(rgbValue());
}

SdkError Color::convertible() const
{
    if (mode_ == color_modes::GRAY)
        return SdkError::ConversionImpossible;
    return isModel(mode_) ? SdkError::Success : SdkError::UnknownKind;
}

Color& Color::convertTo(color_modes mode, SdkError& result)
{
    result = convertible();
    if (result != SdkError::Success)
        return *this;
    switch (mode) {
    case color_modes::RGB: values_ = rgbValue(); break;
    case color_modes::RGBA: values_ = rgbaValue(); break;
    case color_modes::CMY: values_ = cmyValue(); break;
    case color_modes::CMYK: values_ = cmykValue(); break;
    case color_modes::HSL: values_ = hslValue(); break;
    case color_modes::HSV: values_ = hsvValue(); break;
    case color_modes::GRAY: values_ = grayValue(); break;
    }
    mode_ = mode;
    return *this;
}

// A grey colour stays grey with success; only a tag that names no model fails.
Color& Color::toGray(SdkError& result)
{
    if (mode_ == color_modes::GRAY) {
        result = SdkError::Success;
        return *this;
    }
    return convertTo(color_modes::GRAY, result);
}

Color& Color::toRGB(SdkError& result) { return convertTo(color_modes::RGB, result); }
Color& Color::toRGBA(SdkError& result) { return convertTo(color_modes::RGBA, result); }
Color& Color::toCMY(SdkError& result) { return convertTo(color_modes::CMY, result); }
Color& Color::toCMYK(SdkError& result) { return convertTo(color_modes::CMYK, result); }
Color& Color::toHSL(SdkError& result) { return convertTo(color_modes::HSL, result); }
Color& Color::toHSV(SdkError& result) { return convertTo(color_modes::HSV, result); }

Color Color::toGray(SdkError& result) const { return Color(*this).toGray(result); }
Color Color::toRGB(SdkError& result) const { return Color(*this).toRGB(result); }
Color Color::toRGBA(SdkError& result) const { return Color(*this).toRGBA(result); }
Color Color::toCMY(SdkError& result) const { return Color(*this).toCMY(result); }
Color Color::toCMYK(SdkError& result) const { return Color(*this).toCMYK(result); }
Color Color::toHSL(SdkError& result) const { return Color(*this).toHSL(result); }
Color Color::toHSV(SdkError& result) const { return Color(*this).toHSV(result); }

} // namespace utils
