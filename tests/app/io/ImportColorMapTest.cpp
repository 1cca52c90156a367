#include "app/io/TranslatorSetup.h"
#include "io/ImportColorMap.h"

#include "app/PreferencesFixture.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/BitmapShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <memory>
#include <vector>

// Imported colours onto palette layers.

namespace {

class ImportColorMapTest : public PreferencesFixture
{
protected:
    void SetUp() override
    {
        PreferencesFixture::SetUp();
        setUpAsTheProgram(map);
    }

    // A new path registered in the colour; the test owns it.
    PathShape* add(const QColor& color)
    {
        auto* shape = new PathShape;
        shapes.emplace_back(shape);
        map.addShape(color, shape);
        return shape;
    }

    int layerOf(const Shape* shape) const { return shape->cutSetting ? shape->cutSetting->layer->index : -1; }

    ImportColorMap map;
    std::vector<std::unique_ptr<Shape>> shapes;
};

int squaredDistance(const QColor& a, const QColor& b)
{
    const int dr = a.red() - b.red(), dg = a.green() - b.green(), db = a.blue() - b.blue();
    return dr * dr + dg * dg + db * db;
}

// Colours at least the strict distance away from every palette colour.
QList<QColor> unmatchedColors(int count)
{
    QList<QColor> colors;
    for (int r = 5; r < 256 && colors.size() < count; r += 25)
        for (int g = 5; g < 256 && colors.size() < count; g += 25)
            for (int b = 5; b < 256 && colors.size() < count; b += 25) {
                const QColor color(r, g, b);
                const bool far = std::all_of(layerColors().cbegin(), layerColors().cend(), [&](const LayerRecord* slot) {
                    return squaredDistance(color, slot->color) >= 2560;
                });
                if (far)
                    colors.append(color);
            }
    return colors;
}

} // namespace

TEST_F(ImportColorMapTest, ShapesOfOneColourShareAnEntry)
{
    PathShape* a = add(QColor(255, 0, 0));
    PathShape* b = add(QColor(0, 0, 255));
    PathShape* c = add(QColor(255, 0, 0, 10)); // alpha does not count
    ASSERT_EQ(map.entries().size(), 2);
    EXPECT_EQ(map.entries()[0].shapes, (QList<Shape*>{a, c}));
    EXPECT_EQ(map.entries()[0].paletteIndex, 2);
    EXPECT_EQ(map.entries()[1].paletteIndex, 1);
    EXPECT_EQ(a->importColorSlot, 1);
    EXPECT_EQ(b->importColorSlot, 2);
    EXPECT_EQ(c->importColorSlot, 1);

    map.assignLayers();
    EXPECT_EQ(layerOf(a), 2);
    EXPECT_EQ(layerOf(b), 1);
    EXPECT_EQ(a->cutSetting, layerSettings()[2]);
    for (const Shape* shape : {static_cast<Shape*>(a), static_cast<Shape*>(b), static_cast<Shape*>(c)})
        EXPECT_EQ(shape->importColorSlot, 0);
}

TEST_F(ImportColorMapTest, ASecondColourOnATakenLayerGetsAnother)
{
    struct Case {
        const char* name;
        bool loose;
        int secondLayer;
    };
    // (250, 5, 5) lies nearest to red (2); of the free layers, dark red (10) is
    // within the loose distance only, so the strict match takes the lowest free.
    const Case cases[] = {{"loose", true, 10}, {"strict", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs->LooseColorMatch = c.loose;
        ImportColorMap colours;
        setUpAsTheProgram(colours);
        PathShape first, second;
        colours.addShape(QColor(255, 0, 0), &first);
        colours.addShape(QColor(250, 5, 5), &second);
        colours.assignLayers();
        EXPECT_EQ(layerOf(&first), 2);
        EXPECT_EQ(layerOf(&second), c.secondLayer);
        EXPECT_EQ(colours.entries()[1].paletteIndex, c.secondLayer);
    }
}

TEST_F(ImportColorMapTest, ToolLayersOnlyWhenAllowed)
{
    const QColor toolColour = layerColors()[30]->color;
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "allowed" : "not allowed");
        prefs->MatchToolLayerColors = allowed;
        ImportColorMap colours;
        setUpAsTheProgram(colours);
        PathShape shape;
        colours.addShape(toolColour, &shape);
        colours.assignLayers();
        if (allowed)
            EXPECT_EQ(layerOf(&shape), 30);
        else
            EXPECT_LT(layerOf(&shape), 30);
    }
}

TEST_F(ImportColorMapTest, ColoursBeyondThePaletteShareTheLastLayerGiven)
{
    prefs->LooseColorMatch = false;
    const QList<QColor> colors = unmatchedColors(31);
    ASSERT_EQ(colors.size(), 31);
    QList<PathShape*> added;
    for (const QColor& color : colors)
        added.append(add(color));
    map.assignLayers();
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(map.entries()[i].paletteIndex, i);
        EXPECT_EQ(layerOf(added[i]), i);
    }
    EXPECT_EQ(map.entries()[30].paletteIndex, -1);
    EXPECT_EQ(layerOf(added[30]), 29);
    EXPECT_EQ(added[30]->importColorSlot, 0);
}

TEST_F(ImportColorMapTest, BitmapsTakeTheImageSettingsOfTheirLayer)
{
    PathShape* outline = add(QColor(0, 0, 255));
    auto* image = new BitmapShape;
    shapes.emplace_back(image);
    map.addShape(QColor(0, 0, 255), image);
    map.assignLayers();
    EXPECT_EQ(outline->cutSetting, layerSettings()[1]);
    EXPECT_EQ(image->cutSetting, imageLayerSettings()[1]);
}

TEST_F(ImportColorMapTest, ClonesJoinTheirSourceColour)
{
    PathShape* red = add(QColor(255, 0, 0));
    PathShape* blue = add(QColor(0, 0, 255));
    ASSERT_EQ(blue->importColorSlot, 2);
    GroupShape block;
    block.AddChild(blue->Clone(), false);
    auto* unregistered = new PathShape;
    block.AddChild(unregistered, false);
    std::unique_ptr<Shape> insert(block.Clone());
    map.addClone(insert.get());

    auto* copy = static_cast<Shape*>(static_cast<GroupShape*>(insert.get())->children.head);
    EXPECT_EQ(map.entries()[1].shapes, (QList<Shape*>{blue, copy}));
    EXPECT_EQ(map.entries()[0].shapes, QList<Shape*>{red});
    map.assignLayers();
    EXPECT_EQ(layerOf(copy), 1);
    EXPECT_EQ(static_cast<Shape*>(copy->next)->cutSetting, nullptr); // not registered, left alone
}

TEST_F(ImportColorMapTest, RemovedShapesAreLeftAlone)
{
    PathShape* kept = add(QColor(255, 0, 0));
    PathShape* dropped = add(QColor(255, 0, 0));
    PathShape* merged = add(QColor(0, 0, 255));
    map.removeShape(dropped);
    map.removeShape(dropped); // twice changes nothing
    map.removeShapeFromColor(QColor(0, 0, 255), merged);
    ASSERT_EQ(map.entries().size(), 2); // entries stay, also when emptied
    EXPECT_TRUE(map.entries()[1].shapes.isEmpty());
    EXPECT_EQ(dropped->importColorSlot, 1); // left as it was
    map.assignLayers();
    EXPECT_EQ(layerOf(kept), 2);
    EXPECT_EQ(dropped->cutSetting, nullptr);
    EXPECT_EQ(merged->cutSetting, nullptr);

    ImportColorMap empty;
    setUpAsTheProgram(empty);
    empty.assignLayers();
    EXPECT_TRUE(empty.entries().isEmpty());
}
