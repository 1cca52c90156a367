#pragma once

#include <cstdint>

// The colour models of the kit on 8-bit channels, and the conversions between them. Nothing
// checks ranges; where a conversion goes through floating point the result is truncated.
namespace utils {

struct rgb_t {
    uint8_t red = 0, green = 0, blue = 0;
    rgb_t(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) : red(r), green(g), blue(b) {}
};

// Opacity in per cent, 100 opaque.
struct rgba_t {
    uint8_t red = 0, green = 0, blue = 0, opacity = 100;
    rgba_t(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0, uint8_t a = 100) : red(r), green(g), blue(b), opacity(a) {}
    rgba_t(const rgb_t& rgb, uint8_t a) : red(rgb.red), green(rgb.green), blue(rgb.blue), opacity(a) {}
};

struct cmy_t {
    uint8_t cyan = 0, magenta = 0, yellow = 0;
    cmy_t(uint8_t c = 0, uint8_t m = 0, uint8_t y = 0) : cyan(c), magenta(m), yellow(y) {}
};

struct cmyk_t {
    uint8_t cyan = 0, magenta = 0, yellow = 0, black = 0;
    cmyk_t(uint8_t c = 0, uint8_t m = 0, uint8_t y = 0, uint8_t k = 0) : cyan(c), magenta(m), yellow(y), black(k) {}
    cmyk_t(const cmy_t& cmy, uint8_t k) : cyan(cmy.cyan), magenta(cmy.magenta), yellow(cmy.yellow), black(k) {}
    explicit cmyk_t(const cmy_t& cmy);  // cmy2cmyk
};

// Hue in degrees 0 to 359, the others in per cent.
struct hsl_t {
    uint16_t hue = 0;
    uint8_t saturation = 0, lightness = 0;
    hsl_t(uint16_t h = 0, uint8_t s = 0, uint8_t l = 0) : hue(h), saturation(s), lightness(l) {}
};

struct hsv_t {
    uint16_t hue = 0;
    uint8_t saturation = 0, value = 0;
    hsv_t(uint16_t h = 0, uint8_t s = 0, uint8_t v = 0) : hue(h), saturation(s), value(v) {}
};

// The values of one colour in any model; the grey level is the first byte.
union color_values {
    uint8_t gray;
    rgb_t rgb;
    rgba_t rgba;
    cmy_t cmy;
    cmyk_t cmyk;
    hsl_t hsl;
    hsv_t hsv;
    uint8_t bytes[4];

    color_values() : bytes{0, 0, 0, 0} {}
    color_values(uint8_t level) : bytes{level, 0, 0, 0} {}
    color_values(const rgb_t& v) : color_values() { rgb = v; }
    color_values(const rgba_t& v) : rgba(v) {}
    color_values(const cmy_t& v) : color_values() { cmy = v; }
    color_values(const cmyk_t& v) : cmyk(v) {}
    color_values(const hsl_t& v) : hsl(v) {}
    color_values(const hsv_t& v) : hsv(v) {}
};

enum class color_modes : uint8_t {
    GRAY = 1,
    RGB = 2,
    RGBA = 3,
    CMY = 4,
    CMYK = 5,
    HSL = 6,
    HSV = 7,
};

// The colour laid over white.
rgb_t rgba2rgb(const rgba_t& color);
rgb_t cmy2rgb(const cmy_t& color);
cmy_t rgb2cmy(const rgb_t& color);
cmyk_t rgb2cmyk(const rgb_t& color);
// The hue's divisor is one more than max - min, as the kit's colour tables were made with it.
hsl_t rgb2hsl(const rgb_t& color);
hsv_t rgb2hsv(const rgb_t& color);
cmyk_t cmy2cmyk(const cmy_t& color);
rgb_t cmyk2rgb(const cmyk_t& color);
cmy_t cmyk2cmy(const cmyk_t& color);
rgb_t hsl2rgb(const hsl_t& color);
// A hue of 360 or more gives black.
rgb_t hsv2rgb(const hsv_t& color);

} // namespace utils
