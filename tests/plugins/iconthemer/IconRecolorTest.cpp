// The colours an icon takes: the pixel rules of the recolouring, the
// tolerances, and the theme used before the program publishes one.
#include "plugins/iconthemer/IconThemerFixture.h"

#include "IconThemer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QPixmap>

using namespace iconfixture;

namespace {

class IconRecolor : public ::testing::Test
{
protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }

    // The initial settings, taken at once.
    static void resetSettings()
    {
        resetPluginSettings();
        IconThemer::iconTheme();
    }

    // One opaque pixel through the recolouring of a fresh engine.
    static QRgb recolored(QRgb premultiplied, QIcon::Mode mode, bool recolorEnabled = true)
    {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setPixel(0, 0, premultiplied);
        IconThemer engine;
        engine.setRecolorEnabled(recolorEnabled);
        const QImage result = engine._recolorIcon(QPixmap::fromImage(image), mode, QIcon::Off)
                                  .toImage()
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        return reinterpret_cast<const QRgb*>(result.constScanLine(0))[0];
    }
};

struct PixelCase {
    const char* name;
    QRgb pixel; // premultiplied
    QIcon::Mode mode;
    bool ignoreTransparent;
    std::array<int, 3> tolerances; // {-1, -1, -1}: the default
    bool defaultTheme;
    QRgb expected; // premultiplied; the sample theme's colours are given below
};

// Shorthands for the sample theme's colours, opaque.
QRgb sample(int role, QIcon::Mode mode)
{
    return sampleColor(role, mode).rgba();
}

} // namespace

TEST_F(IconRecolor, PixelsTakeTheirRolesColourInTheModesTable)
{
    constexpr std::array<int, 3> standard = {-1, -1, -1};
    const PixelCase cases[] = {
        {"near black within the default tolerance", 0xFF020100, QIcon::Normal, true, standard, false,
         sample(IconColorForeground, QIcon::Normal)},
        {"just outside the default tolerance", 0xFF040000, QIcon::Normal, true, standard, false, 0xFF040000},
        {"white is left while transparency is ignored", 0xFFFFFFFF, QIcon::Normal, true, standard, false, 0xFFFFFFFF},
        {"white takes Base otherwise", 0xFFFFFFFF, QIcon::Normal, false, standard, false,
         sample(IconColorBase, QIcon::Normal)},
        {"transparent stays transparent otherwise", 0x00000000, QIcon::Normal, false, standard, false, 0x00000000},
        {"the lower role wins", 0xFF0C0000, QIcon::Normal, true, {15, 3, 3}, false,
         sample(IconColorForeground, QIcon::Normal)},
        {"question colour within its own reach", 0xFF1A0000, QIcon::Normal, true, {3, 3, 3}, false,
         sample(IconColorQuestion, QIcon::Normal)},
        {"tolerance 0 matches the exact colour", 0xFFDB9B11, QIcon::Normal, true, {0, 0, 0}, false,
         sample(IconColorWarning, QIcon::Normal)},
        {"tolerance 0 matches nothing else", 0xFFDB9B12, QIcon::Normal, true, {0, 0, 0}, false, 0xFFDB9B12},
        {"half-transparent keeps its alpha", qPremultiply(qRgba(0, 225, 255, 128)), QIcon::Normal, true, standard,
         false, themed(sampleColor(IconColorHighlight, QIcon::Normal), 128)},
        {"disabled takes the Disabled table", 0xFF00B61D, QIcon::Disabled, true, standard, false,
         sample(IconColorSuccess, QIcon::Disabled)},
        {"active takes the Active table", 0xFFFF0000, QIcon::Active, true, standard, false,
         sample(IconColorCritical, QIcon::Active)},
        {"selected takes the Normal table", 0xFF00FF00, QIcon::Selected, true, standard, false,
         sample(IconColorInfo, QIcon::Normal)},
        {"default theme leaves Normal", 0xFF000000, QIcon::Normal, true, standard, true, 0xFF000000},
        {"default theme leaves Selected", 0xFF000000, QIcon::Selected, true, standard, true, 0xFF000000},
        {"default theme's Disabled black", 0xFF000000, QIcon::Disabled, true, standard, true, 0xFF666666},
        {"default theme's Active question colour", 0xFF170000, QIcon::Active, true, standard, true, 0xFF333388},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetSettings();
        qApp->setProperty(ignoreTransparentProperty, c.ignoreTransparent);
        for (size_t channel = 0; channel < 3; ++channel)
            if (c.tolerances[channel] >= 0)
                qApp->setProperty(toleranceProperties[channel], c.tolerances[channel]);
        publish(c.defaultTheme ? IconTheme() : sampleTheme());
        EXPECT_EQ(recolored(c.pixel, c.mode), c.expected) << std::hex << recolored(c.pixel, c.mode);
    }
}

TEST_F(IconRecolor, AnExcludedIconKeepsItsColours)
{
    publish(sampleTheme());
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
        EXPECT_EQ(recolored(0xFF000000, mode, false), 0xFF000000u) << mode;
}

TEST_F(IconRecolor, WholeArtworkOfEveryBand)
{
    publish(sampleTheme());
    IconThemer engine;
    const QImage result = engine._recolorIcon(QPixmap::fromImage(referenceArtwork()), QIcon::Active, QIcon::On).toImage();
    ASSERT_EQ(result.size(), QSize(artworkSide, artworkSide));
    for (size_t band = 0; band < artworkBands().size(); ++band) {
        const Band& drawn = artworkBands()[band];
        const bool takesTheme = drawn.role > IconColorBase;
        const QRgb expected = takesTheme ? themed(sampleColor(drawn.role, QIcon::Active), qAlpha(drawn.premultiplied))
                                         : drawn.premultiplied;
        EXPECT_EQ(bandPixel(result, band), expected) << "band " << band;
    }
}

TEST_F(IconRecolor, TolerancesAreClampedAndWrittenBack)
{
    struct Case {
        std::array<int, 3> given;
        std::array<int, 3> stored;
    };
    for (const Case& c : {Case{{-5, 12, 99}, {0, 12, 30}}, Case{{30, 0, 31}, {30, 0, 30}}}) {
        IconThemer::setColorMatchTolerance(c.given[0], c.given[1], c.given[2]);
        for (size_t channel = 0; channel < 3; ++channel)
            EXPECT_EQ(qApp->property(toleranceProperties[channel]), QVariant(c.stored[channel])) << channel;
    }

    // Read from the properties at the next theme: clamped there too, and used.
    qApp->setProperty(toleranceProperties[0], -5);
    qApp->setProperty(toleranceProperties[1], 12);
    qApp->setProperty(toleranceProperties[2], 99);
    publish(sampleTheme());
    const QRgb foreground = sample(IconColorForeground, QIcon::Normal);
    EXPECT_EQ(recolored(0xFF010000, QIcon::Normal), 0xFF010000u); // red tolerance 0
    EXPECT_EQ(recolored(0xFF000C00, QIcon::Normal), foreground);
    EXPECT_EQ(recolored(0xFF000D00, QIcon::Normal), 0xFF000D00u);
    EXPECT_EQ(recolored(0xFF00001E, QIcon::Normal), foreground);
    EXPECT_EQ(recolored(0xFF00001F, QIcon::Normal), 0xFF00001Fu);
    EXPECT_EQ(qApp->property(toleranceProperties[0]), QVariant(0));
    EXPECT_EQ(qApp->property(toleranceProperties[1]), QVariant(12));
    EXPECT_EQ(qApp->property(toleranceProperties[2]), QVariant(30));

    // A value that is no number counts as the default, 3.
    qApp->setProperty(toleranceProperties[0], QStringLiteral("wide"));
    publish(sampleTheme(1));
    EXPECT_EQ(recolored(0xFF030000, QIcon::Normal), sampleColor(IconColorForeground, QIcon::Normal, 1).rgba());
    EXPECT_EQ(qApp->property(toleranceProperties[0]), QVariant(3));
}

namespace {

// The base theme made while the application palette's window colour is the given grey.
IconTheme baseThemeOnWindowGrey(int grey)
{
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::Window, QColor(grey, grey, grey));
    QGuiApplication::setPalette(palette);
    const IconTheme theme = IconThemer::_generateBaseTheme();
    QGuiApplication::setPalette(saved);
    return theme;
}

} // namespace

// A host that links the engine sets the switches through the class: each is
// written to its property, so the read at the next published theme keeps it.
TEST_F(IconRecolor, TheSwitchSettersHoldAcrossTheNextTheme)
{
    struct Switch {
        const char* property;
        void (*set)(bool);
        bool (*get)();
    };
    const Switch switches[] = {
        {debugProperty, IconThemer::setDebugEnabled, IconThemer::debugEnabled},
        {metricsProperty, IconThemer::setMetricsEnabled, IconThemer::metricsEnabled},
        {ignoreTransparentProperty, IconThemer::setIgnoreTransparent, IconThemer::ignoreTransparent},
    };
    for (const Switch& s : switches) {
        for (const bool value : {true, false, true}) {
            s.set(value);
            EXPECT_EQ(qApp->property(s.property), QVariant(value)) << s.property;
            publish(sampleTheme(value ? 1 : 2));
            EXPECT_EQ(s.get(), value) << s.property;
        }
    }
    // The switch works: white artwork takes Base once transparency is not ignored.
    IconThemer::setIgnoreTransparent(false);
    publish(sampleTheme(3));
    EXPECT_EQ(recolored(0xFFFFFFFF, QIcon::Normal), sampleColor(IconColorBase, QIcon::Normal, 3).rgba());
    IconThemer::setIgnoreTransparent(true);
    EXPECT_EQ(recolored(0xFFFFFFFF, QIcon::Normal), 0xFFFFFFFFu);
}

TEST_F(IconRecolor, TolerancesReadBackByChannel)
{
    IconThemer::setColorMatchTolerance(-5, 12, 99);
    const std::pair<int, int> reads[] = {{0, 0}, {1, 12}, {2, 30}, {3, 0}, {-1, 0}};
    for (const auto& [channel, tolerance] : reads)
        EXPECT_EQ(IconThemer::colorMatchTolerance(channel), tolerance) << channel;
    IconThemer::setColorMatchTolerance(7);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(IconThemer::colorMatchTolerance(channel), 7) << channel;
}

TEST_F(IconRecolor, DarkWindowGivesTheBrightBaseTheme)
{
    const IconTheme dark = baseThemeOnWindowGrey(130); // luminance 0.5098
    const QRgb normal[iconColorRoleCount] = {
        0xFF000000, // Base: given transparent, stored opaque
        0xFFFAFAFA, 0xFF14B8A6, 0xFF3B82F6, 0xFF0EA5E9, 0xFFF59E0B, 0xFFEF4444, 0xFF22C55E,
    };
    for (int role = 0; role < iconColorRoleCount; ++role)
        EXPECT_EQ(dark.color(role, QIcon::Normal).rgba(), normal[role]) << "role " << role;
    // The greys have no hue: Disabled is lightness 100, the others keep the Normal grey.
    for (const int role : {IconColorBase, IconColorForeground}) {
        EXPECT_EQ(dark.color(role, QIcon::Disabled).rgba(), 0xFF646464u) << role;
        EXPECT_EQ(dark.color(role, QIcon::Active).rgba(), normal[role]) << role;
        EXPECT_EQ(dark.color(role, QIcon::Selected).rgba(), normal[role]) << role;
    }
    // The coloured roles keep their hue at the tables' saturation and lightness
    // (within the steps that 8-bit RGB allows).
    for (int role = IconColorHighlight; role < iconColorRoleCount; ++role) {
        const QColor c = QColor::fromRgb(normal[role]);
        const struct {
            QIcon::Mode mode;
            int saturation;
            int lightness;
        } tables[] = {{QIcon::Disabled, 30, 100},
                      {QIcon::Selected, 220, c.lightness()},
                      {QIcon::Active, c.hslSaturation(), c.lightness()}};
        for (const auto& table : tables) {
            const QColor derived = dark.color(role, table.mode);
            SCOPED_TRACE(testing::Message() << "role " << role << " mode " << table.mode << ": " << std::hex
                                            << derived.rgba());
            EXPECT_EQ(derived.alpha(), 255);
            EXPECT_NEAR(derived.hslHue(), c.hslHue(), 3);
            EXPECT_NEAR(derived.hslSaturation(), table.saturation, 3);
            EXPECT_NEAR(derived.lightness(), table.lightness, 1);
        }
        EXPECT_NE(dark.color(role, QIcon::Disabled).rgba(), normal[role]);
    }
    EXPECT_FALSE(dark.isDefault());

    const IconTheme light = baseThemeOnWindowGrey(131); // luminance 0.5137
    EXPECT_TRUE(light.isDefault());
    EXPECT_EQ(light, IconTheme());
}
