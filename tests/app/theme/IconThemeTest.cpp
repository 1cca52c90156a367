#include "iconthemer/IconTheme.h"
#include "theme/PublishIconTheme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariant>

namespace {
// MD5 of the default colours folded to 64 bits, computed by an independent script.
constexpr quint64 defaultIconHash = 0x1b7b9500957b1b21ULL;

IconTheme everyColourSetToItsDefault()
{
    const IconTheme defaults;
    IconTheme theme;
    for (int role = 0; role < iconColorRoleCount; ++role)
        for (int mode = 0; mode < iconModeCount; ++mode)
            theme.setColor(role, QIcon::Mode(mode), defaults.color(role, QIcon::Mode(mode)));
    return theme;
}
} // namespace

TEST(IconTheme, DefaultsAndTheirHash)
{
    const IconTheme theme;
    EXPECT_TRUE(theme.isDefault());
    EXPECT_EQ(theme.color(IconColorQuestion, QIcon::Normal).rgba(), 0xFF170000);
    EXPECT_EQ(theme.color(IconColorQuestion, QIcon::Active).rgba(), 0xFF333388);
    EXPECT_EQ(theme.color(IconColorForeground, QIcon::Disabled).rgba(), 0xFF666666);
    EXPECT_EQ(theme.color(IconColorSuccess, QIcon::Disabled).rgba(), 0xFF34B24E);
    EXPECT_EQ(theme.hash(), defaultIconHash);

    const IconTheme set = everyColourSetToItsDefault();
    EXPECT_FALSE(set.isDefault());
    EXPECT_EQ(set.hash(), theme.hash());
    EXPECT_NE(set, theme); // the default state differs
}

TEST(IconTheme, ColoursAreStoredOpaque)
{
    IconTheme theme;
    theme.setColor(IconColorBase, QIcon::Selected, QColor::fromString("#00FFFFFF"));
    EXPECT_EQ(theme.color(IconColorBase, QIcon::Selected).rgba(), 0xFFFFFFFF);
    EXPECT_EQ(theme.hash(), defaultIconHash); // opaque white is the default there

    theme.setColor(IconColorCritical, QIcon::Active, QColor(1, 2, 3, 4));
    EXPECT_EQ(theme.color(IconColorCritical, QIcon::Active).rgba(), 0xFF010203);
    EXPECT_NE(theme.hash(), defaultIconHash);
    // Only the addressed mode changed: the arrays are not in the mode numbers' order.
    EXPECT_EQ(theme.color(IconColorCritical, QIcon::Disabled).rgba(), 0xFFAA6666);
    EXPECT_EQ(theme.color(IconColorCritical, QIcon::Normal).rgba(), 0xFFFF0000);

    EXPECT_FALSE(theme.color(iconColorRoleCount, QIcon::Normal).isValid());
    EXPECT_FALSE(theme.color(0, QIcon::Mode(iconModeCount)).isValid());
}

TEST(IconTheme, PublishedThemeReadsBackEqual)
{
    IconTheme theme;
    theme.setColor(IconColorHighlight, QIcon::Active, QColor(10, 20, 30));
    publishIconTheme(theme);
    const QVariant published = qApp->property(iconThemeProperty);
    ASSERT_EQ(published.metaType().name(), QByteArrayView("IconTheme"));
    EXPECT_EQ(published.value<IconTheme>(), theme);
    EXPECT_EQ(qApp->property(iconThemeHashProperty).toULongLong(), theme.hash());

    publishIconTheme(theme);
    EXPECT_EQ(qApp->property(iconThemeHashProperty).toULongLong(), theme.hash());
}
