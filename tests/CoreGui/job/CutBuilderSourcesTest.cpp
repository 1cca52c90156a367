// How texts and images enter a plan.
#include "job/CutBuilder.h"

#include "shapes/BitmapShape.h"
#include "cutsettings/CutSetting.h"
#include "GlobalStateFixture.h"
#include "CoreGui/image/ImageFixtures.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "shapes/text/TextShape.h"

#include <QFontDatabase>

#include <gtest/gtest.h>

namespace {

class CutBuilderSourcesTest : public GlobalStateFixture
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_GE(QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), 0);
    }
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        layer.setLayer(&record);
    }

    LayerRecord record;
    CutSetting layer;
};

} // namespace

TEST_F(CutBuilderSourcesTest, TextLettersFillTogetherOnlyWhenFilledByGroup)
{
    layer.Params().type = CutType_Scan;
    TextShape text;
    text.font = TextFont::systemFont(QStringLiteral("DejaVu Sans"));
    text.height = 10.0f;
    text.weld = false;
    text.SetText(QStringLiteral("Hi"));
    text.invalidate();
    text.cutSetting = &layer;
    struct Case {
        ScanOptimisation scanOpt;
        int entries;
        bool textIsGroup;
    };
    // "Hi" is three outlines: H, the stem and the dot of the i.
    for (const Case& c : {Case{ScanOptimisation::ByGroup, 1, true}, Case{ScanOptimisation::Individual, 3, false}}) {
        layer.Params().scanOpt = c.scanOpt;
        CutBuilder builder;
        builder.build({&text}, Point2(), nullptr, XForm());
        ASSERT_FALSE(builder.canceled);
        ASSERT_EQ(builder.output.size(), c.entries) << static_cast<int>(c.scanOpt);
        for (Shape* s : builder.output) {
            EXPECT_EQ(builder.groupReference(s), c.textIsGroup ? &text : nullptr) << static_cast<int>(c.scanOpt);
            EXPECT_EQ(builder.sourceOf.value(s), &text);
        }
    }
}

TEST_F(CutBuilderSourcesTest, AnImagesCropOutlineMovesWithIt)
{
    imagefix::CurrentDocument doc;
    layer.Params().type = CutType_Image;
    BitmapShape image;
    // Dark all over: what is engraved is what the crop outline lets through.
    ASSERT_TRUE(image.SetImage(imagefix::grey(200, 200, [](int, int) { return 0; }), false, false));
    image.cutSetting = &layer;
    auto crop = pathfix::polyline(pathfix::square(2, 2, 5), true);
    image.cropShape = crop.get();

    for (bool moved : {false, true}) {
        XForm shift;
        if (moved)
            shift.translate(Point2(100, 0));
        CutBuilder builder;
        builder.build({&image}, Point2(), nullptr, shift);
        ASSERT_FALSE(builder.canceled);
        ASSERT_EQ(builder.output.size(), 1);
        const Rect2 burnt = builder.output.first()->Bounds();
        const float left = moved ? 102.0f : 2.0f;
        EXPECT_GT(burnt.w, 4.0f) << moved;
        EXPECT_GE(burnt.x, left - 0.15f) << moved;
        EXPECT_LE(burnt.x + burnt.w, left + 5.15f) << moved;
        EXPECT_GE(burnt.y, 2.0f - 0.15f) << moved;
        EXPECT_LE(burnt.y + burnt.h, 7.15f) << moved;
        // The document's crop outline stays where it was.
        EXPECT_FLOAT_EQ(crop->Bounds().x, 2.0f);
    }
    image.cropShape = nullptr;
}
