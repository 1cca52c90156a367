#include "window/InterfaceSizes.h"

#include <gtest/gtest.h>

TEST(InterfaceSizes, IconStepsFollowTheTableOrTheHighDpiOffset)
{
    struct Case {
        int step;
        bool highDpi;
        int toolBar;
        int jog;
    };
    const Case cases[] = {
        {2, false, 24, 18}, {6, false, 64, 40}, {9, false, 64, 40}, {-1, false, 12, 12}, {4, false, 40, 28},
        {0, true, 24, 18},  {7, true, 29, 23},  {-9, true, 19, 13}, {-2, true, 22, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolBarIconSize(c.step, c.highDpi), c.toolBar) << c.step << ' ' << c.highDpi;
        EXPECT_EQ(jogIconSize(c.step, c.highDpi), c.jog) << c.step << ' ' << c.highDpi;
    }
}

TEST(InterfaceSizes, FontSizeAboveSevenStandsElseFollowsTheSystemFont)
{
    struct Case {
        float size;
        bool highDpi;
        float widget;
    };
    const float system = 11.0f;
    const Case cases[] = {
        {8.0f, false, 8.0f},  {9.5f, false, 9.5f},  {7.0f, false, 11.0f}, {3.0f, false, 11.0f},
        {10.0f, true, 15.0f}, {-10.0f, true, 7.0f}, {2.0f, true, 13.0f},
    };
    for (const Case& c : cases) {
        const DisplayFontSizes sizes = displayFontSizes(c.size, system, c.highDpi);
        EXPECT_FLOAT_EQ(sizes.widget, c.widget) << c.size << ' ' << c.highDpi;
        EXPECT_FLOAT_EQ(sizes.menu, c.widget + 1.0f);
    }
    EXPECT_EQ(displayFontRule({9.5f, 10.5f}),
              "QWidget { font-size: 9.5px; }\nQStatusBar { font-size: 9.5px; }\nQMenu { font-size: 10.5px; }");
}
