#include "CoreGui/undo/UndoFixture.h"

#include "layers/LayerOrder.h"
#include "document/LayerUse.h"

#include "cutsettings/CutType.h"
#include "shapes/BitmapShape.h"
#include "undo/UndoHistory.h"

namespace {

class LayerOrderTest : public UndoFixture
{
protected:
    static CutSetting* vec(int i) { return layerSettingAt(i, false); }
    static CutSetting* img(int i) { return layerSettingAt(i, true); }
    // A used line layer with the given passes, power and speed.
    CutSetting* line(int slot, int passes, float power, float speed)
    {
        path(slot + 1, slot);
        SubLayer& p = vec(slot)->Params();
        p.numPasses = passes;
        p.maxPower = power;
        p.speed = speed;
        return vec(slot);
    }
    static QStringList codes(const QList<CutSetting*>& layers)
    {
        QStringList out;
        for (const CutSetting* layer : layers)
            out.append(layerCode(layer));
        return out;
    }
    static QList<CutSetting*> byPriority()
    {
        QList<CutSetting*> layers = usedLayers();
        std::sort(layers.begin(), layers.end(),
                  [](const CutSetting* a, const CutSetting* b) { return a->priority < b->priority; });
        return layers;
    }
};

TEST_F(LayerOrderTest, UsedLayersGetDistinctPlacesInListOrder)
{
    path(1, 4);
    path(2, 2);
    auto* image = tagged(new BitmapShape, 3, -1);
    image->cutSetting = img(2);
    doc().AddShape(image, true);
    vec(4)->priority = 0;
    vec(2)->priority = 0; // a clash: the later one in collection order (C04) moves behind all
    EXPECT_EQ(codes(orderUsedLayers()), (QStringList{"C02", "C02", "C04"}));
    EXPECT_EQ(vec(2)->priority, 0);
    EXPECT_EQ(img(2)->priority, 1) << "an unused place becomes the next one";
    EXPECT_EQ(vec(4)->priority, 2);
}

TEST_F(LayerOrderTest, SortCutsLastPutsFillsThenLinesThenTools)
{
    path(1, 30); // T1
    line(2, 1, 50.0f, 100.0f);
    path(3, 7);
    vec(7)->Params().type = CutType_Scan;
    orderUsedLayers();
    undoHistory().push(sortCutsLastCommand().release());
    EXPECT_EQ(codes(byPriority()), (QStringList{"C07", "C02", "T1"}));
    EXPECT_EQ(undoHistory().undoText(), QStringLiteral("Sort Layer Order"));
    EXPECT_EQ(sortCutsLastCommand(), nullptr) << "a sorted list records nothing";
}

TEST_F(LayerOrderTest, LowerEnergyFirstAndSpeedZeroLast)
{
    line(3, 0, 0.0f, 0.0f);            // speed 0: no energy at all
    line(1, 2, 50.0f, 10.0f);          // 10
    line(2, 1, 50.0f, 100.0f);         // 0.5, the faster one
    line(4, 1, 50.0f, -5.0f);          // a negative speed ranks with speed 0
    line(0, 1, qQNaN(), 100.0f);       // not a number either
    orderUsedLayers();
    undoHistory().push(sortCutsLastCommand().release());
    EXPECT_EQ(codes(byPriority()), (QStringList{"C02", "C01", "C00", "C03", "C04"}));

    // The order is strict: no layer before itself, never both ways.
    const QList<CutSetting*> layers = usedLayers();
    for (const CutSetting* a : layers) {
        EXPECT_FALSE(sortCutsLastLess(a, a)) << layerCode(a).toStdString();
        for (const CutSetting* b : layers)
            EXPECT_FALSE(sortCutsLastLess(a, b) && sortCutsLastLess(b, a))
                << layerCode(a).toStdString() << " " << layerCode(b).toStdString();
    }
}

TEST_F(LayerOrderTest, SortUndoGivesThePrioritiesBack)
{
    line(1, 1, 90.0f, 10.0f);
    line(2, 1, 10.0f, 100.0f);
    orderUsedLayers();
    const DocumentSnapshot before = snap();
    undoHistory().push(sortCutsLastCommand().release());
    EXPECT_NE(snap(), before);
    undoHistory().undo();
    EXPECT_EQ(snap(), before);
}

TEST_F(LayerOrderTest, RecountFollowsTheDocument)
{
    path(1, 5);
    path(2, 5);
    vec(5)->useCount = 7;
    EXPECT_EQ(verifyLayerUse(&doc()), 1);
    EXPECT_EQ(vec(5)->useCount, 7) << "verifying changes nothing";
    recountLayerUse(&doc());
    EXPECT_EQ(vec(5)->useCount, 2);
    EXPECT_EQ(verifyLayerUse(&doc()), 0);
}

} // namespace
