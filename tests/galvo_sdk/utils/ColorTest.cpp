#include "utils/Color.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace utils;

namespace {

auto channels(const rgb_t& c) { return std::make_tuple(int(c.red), int(c.green), int(c.blue)); }
auto channels(const cmyk_t& c) { return std::make_tuple(int(c.cyan), int(c.magenta), int(c.yellow), int(c.black)); }
auto channels(const cmy_t& c) { return std::make_tuple(int(c.cyan), int(c.magenta), int(c.yellow)); }
auto channels(const hsl_t& c) { return std::make_tuple(int(c.hue), int(c.saturation), int(c.lightness)); }
auto channels(const rgba_t& c) { return std::make_tuple(int(c.red), int(c.green), int(c.blue), int(c.opacity)); }

using Rgb = std::tuple<int, int, int>;

} // namespace

TEST(KitColor, ConversionsToRgbFollowTheirFormulas)
{
    const struct {
        const char* what;
        rgb_t result;
        Rgb expected;
    } cases[] = {
        {"half opaque black over white", rgba2rgb({0, 0, 0, 50}), {127, 127, 127}},
        {"transparent", rgba2rgb({10, 200, 30, 0}), {255, 255, 255}},
        {"cmyk red", cmyk2rgb({0, 255, 255, 0}), {255, 0, 0}},
        {"cmyk black", cmyk2rgb({0, 0, 0, 255}), {0, 0, 0}},
        {"cmy", cmy2rgb({255, 0, 55}), {0, 255, 200}},
        {"grey hsl", hsl2rgb({123, 0, 50}), {127, 127, 127}},
        {"red hsl", hsl2rgb({0, 100, 50}), {255, 0, 0}},
        {"orange hsv", hsv2rgb({30, 100, 100}), {255, 127, 0}},
        {"green hsv", hsv2rgb({120, 100, 100}), {0, 255, 0}},
        {"magenta hsv", hsv2rgb({300, 100, 100}), {255, 0, 255}},
        {"hue 360", hsv2rgb({360, 100, 100}), {0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(channels(c.result), c.expected) << c.what;
}

TEST(KitColor, ConversionsFromRgbFollowTheirFormulas)
{
    EXPECT_EQ(channels(rgb2cmyk({255, 0, 0})), std::make_tuple(0, 255, 255, 0));
    EXPECT_EQ(channels(rgb2cmyk({0, 0, 0})), std::make_tuple(0, 0, 0, 255));
    EXPECT_EQ(channels(cmyk2cmy({0, 0, 0, 255})), std::make_tuple(255, 255, 255));
    EXPECT_EQ(channels(cmy2cmyk({255, 255, 255})), std::make_tuple(0, 0, 0, 255));
    EXPECT_EQ(channels(cmyk_t(cmy_t{255, 255, 255})), std::make_tuple(0, 0, 0, 255));
    EXPECT_EQ(channels(rgb2cmy({0, 255, 200})), std::make_tuple(255, 0, 55));
    const struct {
        rgb_t rgb;
        std::tuple<int, int, int> hsl;
    } hsl[] = {
        {{255, 0, 0}, {0, 100, 50}},
        {{0, 0, 255}, {240, 100, 50}},
        {{128, 0, 255}, {270, 100, 50}},
        {{128, 128, 128}, {0, 0, 50}},
        {{255, 0, 1}, {360, 100, 50}},  // red leads and green - blue is negative
        {{255, 255, 255}, {0, 0, 100}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const auto& c : hsl)
        EXPECT_EQ(channels(rgb2hsl(c.rgb)), c.hsl) << int(c.rgb.red) << " " << int(c.rgb.green) << " " << int(c.rgb.blue);
    const hsv_t hsv = rgb2hsv({255, 127, 0});
    EXPECT_EQ(std::make_tuple(int(hsv.hue), int(hsv.saturation), int(hsv.value)), std::make_tuple(30, 100, 100));
}

TEST(KitColor, AColourConvertsItselfByItsTag)
{
    EXPECT_EQ(channels(Color::Transparent.rgbValue()), Rgb(255, 255, 255));
    EXPECT_EQ(channels(Color().rgbaValue()), std::make_tuple(255, 255, 255, 0));
    EXPECT_EQ(channels(Color::Gray.rgbaValue()), std::make_tuple(190, 190, 190, 100));

    SdkError result = SdkError::Unspecified;
    Color color = Color::from_rgb(10, 20, 30);
    color.toGray(result);
    EXPECT_EQ(result, SdkError::Success);
    EXPECT_EQ(color.mode(), color_modes::GRAY);
    EXPECT_EQ(color.grayValue(), 18);
    color.toRGB(result);
    EXPECT_EQ(result, SdkError::ConversionImpossible);
    EXPECT_EQ(color.mode(), color_modes::GRAY) << "a grey colour stays grey";
    color.toGray(result);
    EXPECT_EQ(result, SdkError::Success);
    EXPECT_EQ(channels(color.rgbaValue()), std::make_tuple(0, 0, 0, 100));

    const Color red = Color::from_cmyk(0, 255, 255, 0);
    const Color copy = red.toHSL(result);
    EXPECT_EQ(result, SdkError::Success);
    EXPECT_EQ(copy.mode(), color_modes::HSL);
    EXPECT_EQ(channels(copy.hslValue()), std::make_tuple(0, 100, 50));
    EXPECT_EQ(red.mode(), color_modes::CMYK) << "the const form leaves the colour";
    EXPECT_EQ(channels(Color::from_hsv(30, 100, 100).toRGBA(result).rgbaValue()), std::make_tuple(255, 127, 0, 100));
    EXPECT_EQ(channels(Color::from_rgba(0, 0, 0, 50).cmyValue()), std::make_tuple(128, 128, 128));
}

TEST(KitColor, ATagThatNamesNoModelConvertsToNothing)
{
    const Color unknown(static_cast<color_modes>(9), color_values(rgb_t{1, 2, 3}));
    EXPECT_EQ(unknown.grayValue(), 0);
    EXPECT_EQ(channels(unknown.rgbValue()), Rgb(0, 0, 0));
    EXPECT_EQ(channels(unknown.cmyValue()), std::make_tuple(0, 0, 0));
    EXPECT_EQ(channels(unknown.rgbaValue()), std::make_tuple(0, 0, 0, 100));
    using InPlace = Color& (Color::*)(SdkError&);
    for (const InPlace convert : {InPlace(&Color::toHSV), InPlace(&Color::toGray), InPlace(&Color::toRGB)}) {
        Color copy = unknown;
        SdkError result = SdkError::Success;
        (copy.*convert)(result);
        EXPECT_EQ(result, SdkError::UnknownKind);
        EXPECT_EQ(copy.mode(), static_cast<color_modes>(9));
    }
}
