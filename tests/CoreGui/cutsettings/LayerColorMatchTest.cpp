#include "cutsettings/LayerColorMatch.h"

#include "CoreGui/cutsettings/LayerTablesFixture.h"

// Matching colours to the palette: 0 black, 1 blue, 2 red (255, 0, 0), 5
// orange (255, 128, 0), 10 dark red (160, 0, 0), 30 and 31 the tool layers.

using LayerColorMatch = LayerTablesFixture;

TEST_F(LayerColorMatch, NearestPaletteSlot)
{
    struct Case {
        const char* name;
        QColor color;
        bool tools;
        LayerColorTolerance tolerance;
        int slot;
    };
    const QColor toolColour = layerColors()[30]->color; // (243, 105, 38)
    const Case cases[] = {
        {"exact", QColor(255, 0, 0), false, LayerColorTolerance::Strict, 2},
        {"within the strict limit", QColor(255, 40, 20), false, LayerColorTolerance::Strict, 2},
        {"near red", QColor(250, 5, 5), false, LayerColorTolerance::Strict, 2},
        {"tool colour without tools goes to orange", toolColour, false, LayerColorTolerance::Strict, 5},
        {"tool colour with tools", toolColour, true, LayerColorTolerance::Strict, 30},
        {"far from everything, strict", QColor(130, 30, 60), false, LayerColorTolerance::Strict, -1},
        {"far from everything, loose", QColor(130, 30, 60), false, LayerColorTolerance::Loose, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nearestLayerColor(c.color, c.tools, c.tolerance), c.slot);
    }
}

TEST_F(LayerColorMatch, LimitsAreExclusive)
{
    // Distance to red exactly 2560 (16² + 48²) and 2559 away from it.
    layerColors()[0]->color = QColor(255, 255, 255); // keep black out of the way
    EXPECT_EQ(nearestLayerColor(QColor(255, 16, 48), false, LayerColorTolerance::Strict), -1);
    EXPECT_EQ(nearestLayerColor(QColor(255, 16, 48), false, LayerColorTolerance::Loose), 2);
    layerColors()[2]->color = QColor(255, 1, 0);
    EXPECT_EQ(nearestLayerColor(QColor(255, 16, 48), false, LayerColorTolerance::Strict), 2); // 15² + 48² = 2529
}

TEST_F(LayerColorMatch, TiesKeepTheLowerSlotAndExactMatchesWinAtOnce)
{
    layerColors()[4]->color = QColor(10, 10, 10);
    layerColors()[6]->color = QColor(10, 10, 10);
    layerColors()[12]->color = QColor(10, 10, 10);
    EXPECT_EQ(nearestLayerColor(QColor(10, 10, 10), false, LayerColorTolerance::Strict), 4);
    EXPECT_EQ(nearestLayerColor(QColor(11, 10, 10), false, LayerColorTolerance::Strict), 4);
}

TEST_F(LayerColorMatch, ExcludedSlotsAreSkipped)
{
    const quint64 redAndDarkRed = (quint64(1) << 2) | (quint64(1) << 10);
    EXPECT_EQ(nearestLayerColorExcluding(QColor(250, 5, 5), 0, LayerColorTolerance::Loose), 2);
    EXPECT_EQ(nearestLayerColorExcluding(QColor(250, 5, 5), quint64(1) << 2, LayerColorTolerance::Loose), 10);
    EXPECT_EQ(nearestLayerColorExcluding(QColor(250, 5, 5), redAndDarkRed, LayerColorTolerance::Strict), -1);
    // All 32 slots take part, the tool layers too.
    const QColor toolColour = layerColors()[31]->color;
    EXPECT_EQ(nearestLayerColorExcluding(toolColour, 0, LayerColorTolerance::Strict), 31);
    EXPECT_EQ(nearestLayerColorExcluding(toolColour, ~quint64(0), LayerColorTolerance::Loose), -1);
}
