// The focus and interval test generators on their own: the labels they
// write, the settings they make and where they put the shapes.
#include "GlobalStateFixture.h"

#include "testpatterns/FocusTestPattern.h"
#include "testpatterns/IntervalTestPattern.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutType.h"
#include "image/DitherMode.h"
#include "shapes/BitmapShape.h"
#include "shapes/RectShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"

#include <gtest/gtest.h>

namespace {

constexpr float mmPerTestInch = 25.4f;

FocusTestInput focusInput(float start, float end, int steps, bool metric = true)
{
    FocusTestInput in;
    in.startZ = start;
    in.endZ = end;
    in.steps = steps;
    in.metricLabels = metric;
    in.distanceFactor = metric ? 1.0f : 1.0f / mmPerTestInch;
    in.workArea = Point2(400.0f, 300.0f);
    return in;
}

QList<TextShape*> textsOf(const QList<Shape*>& shapes)
{
    QList<TextShape*> texts;
    for (Shape* shape : shapes)
        if (auto* text = dynamic_cast<TextShape*>(shape))
            texts.append(text);
    return texts;
}

} // namespace

class FocusPattern : public GlobalStateFixture
{
};

TEST_F(FocusPattern, LabelsWriteTheWholeHeightWhereItChangesAndTheFractionOtherwise)
{
    struct Case {
        const char* name;
        FocusTestInput input;
        QStringList firstLabels;
        QString lastLabel;
    };
    const Case cases[] = {
        {"mm, 0 to 10 in 20 steps", focusInput(0.0f, 10.0f, 20), {"0.0", ".5", "1.0", ".5", "2.0"}, "10.0"},
        {"mmPerTestInch, 0 to 0.5 in in 10 steps", focusInput(0.0f, 0.5f * mmPerTestInch, 10, false),
         {"0.00", ".05", ".10", ".15", ".20"}, ".50"},
        {"mmPerTestInch, 1 to 1.5 in in 5 steps", focusInput(mmPerTestInch, 1.5f * mmPerTestInch, 5, false), {"1.00", ".10", ".20"}, ".50"},
        {"falling, 10 to 8 mm in 4 steps", focusInput(10.0f, 8.0f, 4), {"10.0", "9.5", ".0", "8.5", ".0"}, ".0"},
    };
    for (const Case& c : cases) {
        const QStringList labels = FocusTestPattern::labelTexts(c.input);
        ASSERT_EQ(labels.size(), c.input.steps + 1) << c.name;
        EXPECT_EQ(labels.mid(0, c.firstLabels.size()), c.firstLabels) << c.name << ": " << labels.join(' ').toStdString();
        EXPECT_EQ(labels.last(), c.lastLabel) << c.name;
        // The shapes carry the same texts, one label after each line.
        FocusTestPattern pattern;
        pattern.buildFocusTest(c.input);
        QStringList drawn;
        for (TextShape* text : textsOf(pattern.shapes()))
            drawn << text->text;
        EXPECT_EQ(drawn, labels) << c.name;
    }
}

TEST_F(FocusPattern, EachLineHasItsOwnHeightAndTheLabelsAreStrokes)
{
    FocusTestInput in = focusInput(2.0f, 12.0f, 20);
    in.speed = 40.0f;
    in.minPower = 5.0f;
    in.maxPower = 30.0f;
    FocusTestPattern pattern;
    const Rect2 bounds = pattern.buildFocusTest(in);
    const QList<Shape*> shapes = pattern.shapes();
    ASSERT_EQ(shapes.size(), 42);
    ASSERT_EQ(pattern.settings().size(), 21);
    for (int i = 0; i <= 20; ++i) {
        auto* line = dynamic_cast<PathShape*>(shapes[2 * i]);
        auto* label = dynamic_cast<TextShape*>(shapes[2 * i + 1]);
        ASSERT_TRUE(line && label) << i;
        const CutSetting& setting = *line->cutSetting;
        EXPECT_EQ(setting.ConstParams().type, CutType_Cut);
        EXPECT_FLOAT_EQ(setting.ConstParams().zOffset, -(2.0f + 0.5f * float(i))) << i;
        EXPECT_FLOAT_EQ(setting.ConstParams().speed, 40.0f);
        EXPECT_FLOAT_EQ(setting.ConstParams().minPower, 5.0f);
        EXPECT_FLOAT_EQ(setting.ConstParams().maxPower, 30.0f);
        EXPECT_EQ(setting.priority, i);
        EXPECT_EQ(setting.layer->index, i);
        EXPECT_EQ(setting.layer->kind, LayerRecord::ColourSlot);
        EXPECT_TRUE(setting.layer->owned);
        EXPECT_EQ(label->cutSetting, &setting) << "a label burns with its line";
        // Single strokes: the stroke font, which is not filled.
        EXPECT_TRUE(label->font.isShx()) << "the stroke font resource loads";
        EXPECT_FALSE(label->IsFillable());
        EXPECT_FLOAT_EQ(label->height, 2.5f * 0.7f);
        EXPECT_TRUE(bounds.contains(label->Bounds(), 1e-3f));
        EXPECT_TRUE(bounds.contains(line->Bounds(), 1e-3f));
    }
}

TEST_F(FocusPattern, LabelsSitAtTheEndOfTheLineTheMirroringPuts)
{
    struct Case {
        bool mirrorX, mirrorY;
        float dx, dy;
        int alignH;
    };
    const Case cases[] = {
        {true, true, -0.75f, 10.5f, 0},
        {false, true, -0.75f, 10.5f, 2},
        {true, false, 0.75f, -10.5f, 2},
        {false, false, 0.75f, -10.5f, 0},
    };
    for (const Case& c : cases) {
        FocusTestInput in = focusInput(0.0f, 10.0f, 2);
        in.mirrorX = c.mirrorX;
        in.mirrorY = c.mirrorY;
        FocusTestPattern pattern;
        pattern.buildFocusTest(in);
        const QList<TextShape*> labels = textsOf(pattern.shapes());
        ASSERT_EQ(labels.size(), 3);
        // Line 0 stands at x = 0 × 3 - 1.5 × 2 + 200, the bed's middle row at y = 150.
        const XForm& xf = labels[0]->transform;
        EXPECT_NEAR(xf.dx, 197.0f + c.dx, 1e-4f) << c.mirrorX << c.mirrorY;
        EXPECT_NEAR(xf.dy, 150.0f + c.dy, 1e-4f) << c.mirrorX << c.mirrorY;
        EXPECT_NEAR(xf.m21, 1.0f, 1e-6f) << "a quarter turn (XForm::setRotation of pi / 2)";
        EXPECT_EQ(labels[0]->alignH, c.alignH);
        EXPECT_EQ(labels[0]->alignV, 1);
    }
}

TEST_F(FocusPattern, HighPowerLabelsArePerforatedCopiesAfterAllLines)
{
    FocusTestInput in = focusInput(0.0f, 10.0f, 20);
    in.highPower = true;
    FocusTestPattern pattern;
    pattern.buildFocusTest(in);
    const QList<Shape*> shapes = pattern.shapes();
    ASSERT_EQ(pattern.settings().size(), 42);
    for (int i = 0; i <= 20; ++i) {
        const CutSetting& line = *shapes[2 * i]->cutSetting;
        const CutSetting& label = *shapes[2 * i + 1]->cutSetting;
        ASSERT_NE(&line, &label);
        EXPECT_EQ(line.priority, i);
        EXPECT_FALSE(line.ConstParams().perforate);
        EXPECT_EQ(label.priority, 21 + i);
        EXPECT_EQ(label.layer->index, 21 + i);
        EXPECT_NE(label.layer, line.layer) << "a record of its own";
        EXPECT_TRUE(label.ConstParams().perforate);
        EXPECT_FLOAT_EQ(label.ConstParams().perfLen, 0.1f);
        EXPECT_FLOAT_EQ(label.ConstParams().perfSkip, 0.1f);
        EXPECT_FLOAT_EQ(label.ConstParams().zOffset, line.ConstParams().zOffset);
        EXPECT_FLOAT_EQ(label.ConstParams().maxPower, line.ConstParams().maxPower);
    }
}

TEST_F(FocusPattern, EveryBuildStartsAfresh)
{
    FocusTestPattern pattern;
    pattern.buildFocusTest(focusInput(0.0f, 10.0f, 20));
    pattern.buildFocusTest(focusInput(0.0f, 10.0f, 4));
    EXPECT_EQ(pattern.shapes().size(), 10);
    EXPECT_EQ(pattern.settings().size(), 5);
    pattern.clearShapes();
    EXPECT_TRUE(pattern.shapes().isEmpty());
    EXPECT_TRUE(pattern.settings().isEmpty());
}

namespace {

IntervalTestInput intervalInput(int steps, bool dither, bool metric = true)
{
    IntervalTestInput in;
    in.steps = steps;
    in.minInterval = 0.07f;
    in.maxInterval = 0.15f;
    in.speed = 70.0f;
    in.power = 25.0f;
    in.size = 10.0f;
    in.dither = dither;
    in.metricLabels = metric;
    in.distanceFactor = metric ? 1.0f : 1.0f / mmPerTestInch;
    in.workArea = Point2(400.0f, 300.0f);
    return in;
}

} // namespace

class IntervalPattern : public GlobalStateFixture
{
};

TEST_F(IntervalPattern, TwelveSquaresStandInRowsOfFiveFiveAndTwo)
{
    IntervalTestPattern pattern;
    const IntervalTestInput in = intervalInput(12, false);
    const Rect2 bounds = pattern.buildIntervalTest(in);
    const QList<Shape*> shapes = pattern.shapes();
    ASSERT_EQ(shapes.size(), 24);
    ASSERT_EQ(pattern.settings().size(), 12);
    Rect2 squares;
    QList<int> perRow(3, 0);
    for (int i = 0; i < 12; ++i) {
        auto* square = dynamic_cast<RectShape*>(shapes[2 * i]);
        auto* label = dynamic_cast<TextShape*>(shapes[2 * i + 1]);
        ASSERT_TRUE(square && label) << i;
        const Rect2 box = square->Bounds();
        EXPECT_NEAR(box.w, 10.0f, 1e-3f);
        EXPECT_NEAR(box.h, 10.0f, 1e-3f);
        if (i == 0)
            squares = box;
        else
            squares.unite(box);
        const int row = int(std::lround((box.y + 5.0f - (150.0f - 30.0f)) / 20.0f));
        ASSERT_TRUE(row >= 0 && row < 3) << box.y;
        ++perRow[row];
        const CutSetting& fill = *square->cutSetting;
        EXPECT_EQ(fill.ConstParams().type, CutType_Scan);
        EXPECT_EQ(fill.ConstParams().scanOpt, ScanOptimisation::MergeAll);
        EXPECT_NEAR(fill.ConstParams().interval, 0.07f + float(i) * 0.08f / 11.0f, 1e-6f) << i;
        EXPECT_FLOAT_EQ(fill.ConstParams().minPower, 25.0f);
        EXPECT_FLOAT_EQ(fill.ConstParams().maxPower, 25.0f);
        EXPECT_FLOAT_EQ(fill.ConstParams().speed, 70.0f);
        EXPECT_EQ(fill.priority, i);
        EXPECT_EQ(fill.layer->index, i);
        EXPECT_EQ(label->cutSetting, &fill);
        // The label stands in the gap left of its square, a quarter turn round.
        EXPECT_NEAR(label->transform.dx, box.x + 5.0f - 10.0f, 1e-3f);
        EXPECT_NEAR(label->transform.dy, box.y + 5.0f, 1e-3f);
        EXPECT_NEAR(label->transform.m21, 1.0f, 1e-6f);
        EXPECT_EQ(label->text, QString::asprintf("%1.2f", double(fill.ConstParams().interval)));
        EXPECT_TRUE(bounds.contains(box, 1e-3f));
    }
    EXPECT_EQ(perRow, QList<int>({5, 5, 2}));
    EXPECT_NEAR(squares.x + squares.w / 2.0f, 200.0f, 1e-3f) << "centred across the bed";
    EXPECT_NEAR(squares.y + squares.h / 2.0f, 150.0f - 10.0f, 1e-3f) << "centred on H / 2 - s";
    EXPECT_EQ(textsOf(shapes).first()->text, "0.07");
    EXPECT_EQ(textsOf(shapes).last()->text, "0.15");
}

TEST_F(IntervalPattern, AMinimumAboveTheMaximumGivesFallingIntervals)
{
    IntervalTestInput in = intervalInput(5, false);
    std::swap(in.minInterval, in.maxInterval);
    IntervalTestPattern pattern;
    pattern.buildIntervalTest(in);
    const QList<CutSetting*> settings = pattern.settings();
    ASSERT_EQ(settings.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(settings[i]->ConstParams().interval, 0.15f - float(i) * 0.02f, 1e-6f) << i;
}

TEST_F(IntervalPattern, DitheredSquaresHaveAnImageSettingAfterTheirLabels)
{
    IntervalTestPattern pattern;
    pattern.buildIntervalTest(intervalInput(12, true));
    const QList<Shape*> shapes = pattern.shapes();
    ASSERT_EQ(pattern.settings().size(), 24);
    for (int i = 0; i < 12; ++i) {
        auto* image = dynamic_cast<BitmapShape*>(shapes[2 * i]);
        auto* label = dynamic_cast<TextShape*>(shapes[2 * i + 1]);
        ASSERT_TRUE(image && label) << i;
        const CutSetting& imaging = *image->cutSetting;
        const CutSetting& fill = *label->cutSetting;
        EXPECT_EQ(fill.priority, 2 * i);
        EXPECT_EQ(imaging.priority, 2 * i + 1);
        EXPECT_EQ(fill.ConstParams().type, CutType_Scan);
        EXPECT_EQ(imaging.ConstParams().type, CutType_Image);
        EXPECT_EQ(imaging.ditherMode, Dither_Ordered);
        EXPECT_FLOAT_EQ(imaging.ConstParams().interval, fill.ConstParams().interval);
        EXPECT_NEAR(imaging.dpi, 25.4f / fill.ConstParams().interval, 1e-3f);
        EXPECT_FALSE(image->sourceImage.isNull()) << "the grey ramp resource loads";
        const Rect2 box = image->Bounds();
        EXPECT_NEAR(box.w, 10.0f, 1e-3f);
        EXPECT_NEAR(box.h, 10.0f, 1e-3f);
        const Point2 centre = IntervalTestPattern::squareCentre(intervalInput(12, true), i);
        EXPECT_NEAR(box.x + 5.0f, centre.x, 1e-3f);
        EXPECT_NEAR(box.y + 5.0f, centre.y, 1e-3f);
    }
}

TEST_F(IntervalPattern, InchLabelsHaveFourDecimals)
{
    IntervalTestPattern pattern;
    pattern.buildIntervalTest(intervalInput(5, false, false));
    const QList<TextShape*> labels = textsOf(pattern.shapes());
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels.first()->text, QString::asprintf("%1.4f", 0.07 / 25.4));
    EXPECT_EQ(labels.first()->text, "0.0028");
}
