#include "device/DeviceMacro.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QJsonArray>

TEST(DeviceMacro, ReadsArrayAndSkipsNonObjects)
{
    MessageCapture log;
    const QJsonObject device{{"Macros", QJsonArray{QJsonObject{{"Label", "Air"}, {"Content", "M8"}}, 7,
                                                   QJsonObject{{"Label", 3}}}}};
    DeviceMacroList macros{{"old", "old"}};
    EXPECT_TRUE(readMacrosJson(device, macros));
    EXPECT_EQ(macros, (DeviceMacroList{{"Air", "M8"}, {"", ""}}));
    EXPECT_TRUE(log.messages().join('\n').contains("item is not a json object"));
}

TEST(DeviceMacro, MissingOrMistypedArrayIsNoMacros)
{
    MessageCapture log;
    DeviceMacroList macros{{"old", "old"}};
    EXPECT_FALSE(readMacrosJson(QJsonObject{}, macros));
    EXPECT_TRUE(macros.isEmpty());
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_FALSE(readMacrosJson(QJsonObject{{"Macros", "x"}}, macros));
    EXPECT_TRUE(log.messages().join('\n').contains("Macros entry is not an array!"));
}

TEST(DeviceMacro, MigratesLegacyKeysAndClosesGaps)
{
    QJsonObject settings{{"Macro3_Label", "Home"}, {"Macro3_Content", "$H"}, {"Macro1_Content", 5},
                         {"Macro0_Label", ""},     {"Macro6_Label", "kept"}, {"Other", 1}};
    DeviceMacroList macros;
    EXPECT_TRUE(migrateLegacyMacros(settings, macros));
    EXPECT_EQ(macros, (DeviceMacroList{{"Home", "$H"}}));
    // Numbers 0 to 5 are taken out whatever they held; 6 and up stay.
    EXPECT_EQ(settings, (QJsonObject{{"Macro6_Label", "kept"}, {"Other", 1}}));
    EXPECT_FALSE(migrateLegacyMacros(settings, macros));
}

TEST(DeviceMacro, WritesAlsoEmptyList)
{
    QJsonObject device{{"Other", true}};
    writeMacrosJson({}, device);
    EXPECT_EQ(device.value("Macros"), QJsonArray{});
    writeMacrosJson({{"A", "G0 X0"}}, device);
    DeviceMacroList read;
    ASSERT_TRUE(readMacrosJson(device, read));
    EXPECT_EQ(read, (DeviceMacroList{{"A", "G0 X0"}}));
    EXPECT_TRUE(device.value("Other").toBool());
}
