#pragma once

#include "utils/ColorModels.h"
#include "utils/debug/SdkError.h"

namespace utils {

// A colour in one of the models, with the model's tag, converting itself on request. A grey
// colour converts to no other model (ConversionImpossible, 0x260000) and a tag that names no
// model to none at all (UnknownKind, 0x230000); the value accessors then give zeros (opacity
// 100). The default colour is Transparent.
class Color {
public:
    Color();
    Color(color_modes mode, color_values values) : mode_(mode), values_(values) {}

    static Color from_rgb(uint8_t red, uint8_t green, uint8_t blue);
    static Color from_rgba(uint8_t red, uint8_t green, uint8_t blue, uint8_t opacity);
    static Color from_cmy(uint8_t cyan, uint8_t magenta, uint8_t yellow);
    static Color from_cmyk(uint8_t cyan, uint8_t magenta, uint8_t yellow, uint8_t black);
    static Color from_hsl(uint16_t hue, uint8_t saturation, uint8_t lightness);
    static Color from_hsv(uint16_t hue, uint8_t saturation, uint8_t value);

    color_modes mode() const { return mode_; }
    const color_values& values() const { return values_; }

    uint8_t grayValue() const;
    rgb_t rgbValue() const;
    rgba_t rgbaValue() const;
    cmy_t cmyValue() const;
    cmyk_t cmykValue() const;
    hsl_t hslValue() const;
    hsv_t hsvValue() const;

    // In place: the colour itself, converted, or unchanged with the failure in result.
    Color& toGray(SdkError& result);
    Color& toRGB(SdkError& result);
    Color& toRGBA(SdkError& result);
    Color& toCMY(SdkError& result);
    Color& toCMYK(SdkError& result);
    Color& toHSL(SdkError& result);
    Color& toHSV(SdkError& result);
    // A converted copy.
    Color toGray(SdkError& result) const;
    Color toRGB(SdkError& result) const;
    Color toRGBA(SdkError& result) const;
    Color toCMY(SdkError& result) const;
    Color toCMYK(SdkError& result) const;
    Color toHSL(SdkError& result) const;
    Color toHSV(SdkError& result) const;

    static const Color Transparent;
    static const Color White;
    static const Color Black;
    static const Color Gray;
    static const Color Red;
    static const Color Green;
    static const Color Blue;
    static const Color Yellow;
    static const Color Cyan;

private:
    // Whether the tag names a model other than grey: the failure of a conversion otherwise.
    SdkError convertible() const;
    Color& convertTo(color_modes mode, SdkError& result);

    color_modes mode_;
    color_values values_;
};

} // namespace utils
