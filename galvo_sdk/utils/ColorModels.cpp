#include "utils/ColorModels.h"

#include <algorithm>
#include <cmath>

namespace utils {

namespace {

uint8_t byte(double value)
{
    return static_cast<uint8_t>(static_cast<int>(value));
}

// The hue of rgb2hsl and rgb2hsv; d is one more than max - min.
uint16_t hueOf(const rgb_t& c, int maximum, float d)
{
    float hue;
    if (c.red == maximum) {
        const int difference = c.green - c.blue;
        hue = static_cast<float>(difference) * 60.0f / d + 0.5f + (difference < 0 ? 360.0f : 0.0f);
    } else if (c.green == maximum) {
        hue = static_cast<float>(c.blue - c.red) * 60.0f / d + 120.5f;
    } else {
        hue = static_cast<float>(c.red - c.green) * 60.0f / d + 240.5f;
    }
    return static_cast<uint16_t>(static_cast<int>(hue));
}

// (c - black) * 255 / (255 - black): the part of a channel above the black.
uint8_t aboveBlack(int channel, int black)
{
    return byte(static_cast<float>(channel - black) * 255.0f / static_cast<float>(255 - black));
}

} // namespace

cmyk_t::cmyk_t(const cmy_t& cmy) : cmyk_t(cmy2cmyk(cmy)) {}

rgb_t rgba2rgb(const rgba_t& color)
{
    const float a = static_cast<float>(color.opacity) / 100.0f;
    auto over = [a](uint8_t c) { return byte(static_cast<float>(c) * a + 255.0f * (1.0f - a)); };
    return {over(color.red), over(color.green), over(color.blue)};
}

cmy_t rgb2cmy(const rgb_t& color)
{
    return {static_cast<uint8_t>(255 - color.red), static_cast<uint8_t>(255 - color.green),
            static_cast<uint8_t>(255 - color.blue)};
}

rgb_t cmy2rgb(const cmy_t& color)
{
    return {static_cast<uint8_t>(255 - color.cyan), static_cast<uint8_t>(255 - color.magenta),
            static_cast<uint8_t>(255 - color.yellow)};
}

cmyk_t rgb2cmyk(const rgb_t& color)
{
    const int black = 255 - std::max({color.red, color.green, color.blue});
    if (black == 255)
        return {0, 0, 0, 255};
    return {aboveBlack(255 - color.red, black), aboveBlack(255 - color.green, black),
            aboveBlack(255 - color.blue, black), static_cast<uint8_t>(black)};
}

cmyk_t cmy2cmyk(const cmy_t& color)
{
    const int black = std::min({color.cyan, color.magenta, color.yellow});
    if (black == 255)
        return {0, 0, 0, 255};
    return {aboveBlack(color.cyan, black), aboveBlack(color.magenta, black), aboveBlack(color.yellow, black),
            static_cast<uint8_t>(black)};
}

rgb_t cmyk2rgb(const cmyk_t& color)
{
    auto channel = [k = 255.0 - color.black](uint8_t c) { return byte((255.0 - c) * k / 255.0); };
    return {channel(color.cyan), channel(color.magenta), channel(color.yellow)};
}

cmy_t cmyk2cmy(const cmyk_t& color)
{
    auto channel = [black = color.black](uint8_t c) { return byte(c * (255.0 - black) / 255.0 + black); };
    return {channel(color.cyan), channel(color.magenta), channel(color.yellow)};
}

hsl_t rgb2hsl(const rgb_t& color)
{
    const int maximum = std::max({color.red, color.green, color.blue});
    const int minimum = std::min({color.red, color.green, color.blue});
    const float d = static_cast<float>(maximum - minimum + 1);
    const int sum = minimum + maximum;
    const auto lightness = byte(static_cast<float>(sum) * 50.0f / 255.0f + 0.5f);
    uint8_t saturation = 0;
    const int divisor = lightness <= 50 ? sum : 510 - sum;
    if (lightness != 0 && divisor != 0)
        saturation = byte(d * 100.0f / static_cast<float>(divisor) + 0.5f);
    return {hueOf(color, maximum, d), saturation, lightness};
}

hsv_t rgb2hsv(const rgb_t& color)
{
    const int maximum = std::max({color.red, color.green, color.blue});
    const int minimum = std::min({color.red, color.green, color.blue});
    const float d = static_cast<float>(maximum - minimum + 1);
    const auto value = byte(static_cast<float>(maximum) * 100.0f / 255.0f + 0.5f);
    const uint8_t saturation = maximum == 0 ? 0 : byte(d * 100.0f / static_cast<float>(maximum) + 0.5f);
    return {hueOf(color, maximum, d), saturation, value};
}

rgb_t hsl2rgb(const hsl_t& color)
{
    const double s = color.saturation / 100.0, l = color.lightness / 100.0;
    if (s == 0)
        return {byte(l * 255), byte(l * 255), byte(l * 255)};
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    auto channel = [p, q](double t) {
        if (t < 0)
            t += 1;
        if (t > 1)
            t -= 1;
        double value = p;
        if (t < 1.0 / 6)
            value = p + (q - p) * 6 * t;
        else if (t < 1.0 / 2)
            value = q;
        else if (t < 2.0 / 3)
            value = p + (q - p) * 6 * (2.0 / 3 - t);
        return byte(value * 255);
    };
    const double h = color.hue / 360.0;
    return {channel(h + 1.0 / 3), channel(h), channel(h - 1.0 / 3)};
}

rgb_t hsv2rgb(const hsv_t& color)
{
    if (color.hue >= 360)
        return {0, 0, 0};
    const double c = (color.saturation / 100.0) * (color.value / 100.0);
    const double x = c * (1 - std::fabs(std::fmod(color.hue / 60.0, 2.0) - 1));
    const double m = color.value / 100.0 - c;
    double r = 0, g = 0, b = 0;
    switch (color.hue / 60) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
    }
    return {byte((r + m) * 255), byte((g + m) * 255), byte((b + m) * 255)};
}

} // namespace utils
