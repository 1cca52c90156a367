#include "theme/Core_Theme.h"
#include "theme/ThemeStyleSheets.h"

#include "app/theme/ThemeFixture.h"

#include <gtest/gtest.h>

namespace {
class ThemeStyleSheetsTest : public ThemeFixture
{
protected:
    Core_Theme dark{QString::fromLatin1(Core_Theme::builtInDarkPath)};
    ThemeStyleSheets sheets;
};
} // namespace

TEST_F(ThemeStyleSheetsTest, ExpandsColoursAndTextStyles)
{
    sheets.attachTheme(&dark);
    const struct {
        const char* name;
        QString expected;
    } cases[] = {
        {"LabelError", "QLabel { color : rgba( 231, 76, 60, 255 ); }"},
        {"LabelStatusNormal",
         "QLabel { color : rgba( 255, 255, 255, 255 ); background-color : rgba( 30, 30, 30, 255 ); }"},
        {"LabelSettingsItemName", "QLabel {  font-size: 10.5px; font-weight: bold;  }"},
        {"SettingGridColumnHead", "QLabel {  font-size: 7.7px;  }"},
        {"PanelLabelX", "QLabel { color : rgba( 250, 135, 177, 255 );  font-size: 8.4px; font-weight: bold;  }"},
        {"ConsoleBackground", "QPlainTextEdit { background-color: rgba( 15, 15, 13, 255 );  font-size: 7px; "
                              "font-family: " + codeFontFamily() + ";   }"},
        {"ConsoleTextError", "<span style=\"color:rgba( 250, 135, 177, 255 );\">%1</span>"},
        {"FontManagerItem", "QListView { border: 1px solid rgba( 40, 40, 40, 255 ); border-left: 2px solid rgba( 40, "
                            "40, 40, 255 ); }\nQListView::item { border-bottom: 1px solid rgba( 40, 40, 40, 255 ); "
                            "padding: 15px; min-height: 55px; }"},
        {"NoSuchSheet", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheets.styleSheet(c.name), c.expected) << c.name;
}

TEST_F(ThemeStyleSheetsTest, BaseFontSize)
{
    EXPECT_EQ(sheets.fontSize(), 7.0f);
    sheets.attachTheme(&dark);
    sheets.setBaseFontSize(4.0f); // below the smallest size
    EXPECT_EQ(sheets.fontSize(), 6.0f);
    EXPECT_EQ(sheets.styleSheet("SettingGridColumnHead"), "QLabel {  font-size: 6.6px;  }");
    sheets.setBaseFontSize(10.0f);
    EXPECT_EQ(sheets.styleSheet("LabelSettingsItemName"), "QLabel {  font-size: 15px; font-weight: bold;  }");
}

TEST_F(ThemeStyleSheetsTest, FollowTheAttachedThemesContent)
{
    EXPECT_EQ(sheets.styleSheet("LabelError"), QString()); // no theme yet
    sheets.attachTheme(&dark);
    const QString darkStatus = sheets.styleSheet("LabelStatusNormal");
    ASSERT_TRUE(dark.loadBuiltIn(false));
    EXPECT_EQ(sheets.styleSheet("LabelStatusNormal"),
              "QLabel { color : rgba( 0, 0, 0, 255 ); background-color : rgba( 240, 240, 240, 255 ); }");
    EXPECT_NE(sheets.styleSheet("LabelStatusNormal"), darkStatus);
    sheets.attachTheme(nullptr);
    EXPECT_EQ(sheets.styleSheet("LabelStatusNormal"), QString());
}
