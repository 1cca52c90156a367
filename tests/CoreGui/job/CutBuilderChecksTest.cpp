#include "job/CutBuilder.h"

#include "CoreGui/job/CutPlanFixtures.h"
#include "job/CutPlanChecks.h"

#include "base/DisplayUnits.h"
#include "device/MotionSimSettings.h"

#include <gtest/gtest.h>

TEST(CutBuilderChecks, DuplicatesOnOneLayer)
{
    struct Case {
        const char* name;
        int copiesOnA;  // identical circles on layer A
        int copiesOnB;  // and on layer B
        bool otherRect; // plus a rectangle of the same bounds but another outline
        int expected;   // reported count, 0 = no question
    };
    const QList<Case> cases{{"two on one layer", 2, 0, false, 1},
                            {"two layers", 1, 1, false, 0},
                            {"three copies", 3, 0, false, 2},
                            {"same bounds, other outline", 1, 0, true, 0}};
    const QList<Point2> circle = pathfix::regularPolygon(32, Point2(5, 5), 5);
    for (const Case& c : cases) {
        Layer a(0, 0, {CutType_Cut}), b(1, 1, {CutType_Cut});
        Document doc;
        for (int i = 0; i < c.copiesOnA; ++i)
            doc.add(circle, true, a);
        for (int i = 0; i < c.copiesOnB; ++i)
            doc.add(circle, true, b);
        if (c.otherRect) {
            const Rect2 box = doc.shapes.first()->Bounds();
            doc.add({{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}},
                    true, a);
        }
        Questions q;
        q.threeWayAnswer = 2; // Cancel
        CutBuilder builder;
        builder.build(doc.shapes, Point2(), nullptr, XForm());
        if (c.expected == 0) {
            EXPECT_TRUE(q.titles.isEmpty()) << c.name;
            EXPECT_FALSE(builder.canceled) << c.name;
            continue;
        }
        ASSERT_EQ(q.titles, QStringList{"Duplicate shapes found"}) << c.name;
        EXPECT_TRUE(q.texts.first().startsWith(QString("%1 shape(s) were duplicates").arg(c.expected))) << c.name;
        EXPECT_TRUE(builder.canceled);
    }
}

TEST(CutBuilderChecks, OpenShapesOnFillLayersAndShowMe)
{
    for (int type : {CutType_Cut, CutType_Scan}) {
        Layer layer(0, 0, {type});
        Document doc;
        doc.add({{0, 0}, {10, 0}, {10, 10}}, false, layer);
        Questions q;
        q.threeWayAnswer = 1; // Show me
        CutBuilder builder;
        builder.build(doc.shapes, Point2(), nullptr, XForm());
        if (type == CutType_Cut) {
            EXPECT_TRUE(q.titles.isEmpty());
            EXPECT_FALSE(builder.canceled);
            continue;
        }
        EXPECT_EQ(q.titles, QStringList{"Open shapes skipped"});
        EXPECT_TRUE(builder.canceled);
        EXPECT_TRUE(builder.stoppedForReview);
    }
}

TEST(CutBuilderChecks, LayerSettingsAreQuestioned)
{
    struct Case {
        const char* name;
        bool dsp;
        bool gcode;
        bool rfTube;
        float kerf;
        bool lead;
        QStringList expectedStarts; // the messages, in order
    };
    const QList<Case> cases{
        {"min power 0 on a G-code machine", false, true, false, 0, false, {}},
        {"min power 0 on a DSP", true, false, false, 0, false, {"The following layer(s) have Power Min set to 0"}},
        {"an RF tube fires at 0", true, false, true, 0, false, {}},
        {"kerf on an open path", false, false, false, 0.1f, false, {"The following layer(s) have a non-zero Kerf"}},
        {"lead of zero length", false, false, false, 0, true, {"Layer 3 (C03) has Lead In/Out enabled"}},
    };
    for (const Case& c : cases) {
        Layer layer(3, 3, {CutType_Cut});
        layer.setting.Params().minPower = 0.0f;
        layer.setting.Params().kerf = c.kerf;
        layer.setting.Params().leadIn = c.lead;
        Document doc;
        doc.add({{0, 0}, {10, 0}}, false, layer);
        UserDevice device;
        device.Settings.insert("Laser1IsRFTube", c.rfTube);
        TestDriver driver;
        driver.minPower = c.dsp;
        driver.gcode = c.gcode;
        driver.attach(&device);
        for (bool yes : {true, false}) {
            Questions q;
            q.yes = yes;
            CutBuilder builder;
            builder.build(doc.shapes, Point2(), &driver, XForm());
            if (c.expectedStarts.isEmpty()) {
                EXPECT_TRUE(q.titles.isEmpty()) << c.name;
                EXPECT_FALSE(builder.canceled);
                continue;
            }
            ASSERT_EQ(q.titles, QStringList{"Troubleshooting"}) << c.name;
            EXPECT_EQ(builder.warnings.size(), c.expectedStarts.size()) << c.name;
            for (qsizetype i = 0; i < c.expectedStarts.size(); ++i)
                EXPECT_TRUE(builder.warnings[i].startsWith(c.expectedStarts[i])) << builder.warnings[i].toStdString();
            EXPECT_TRUE(q.texts.first().endsWith("\n\nDo you wish to continue?"));
            EXPECT_EQ(builder.canceled, !yes) << c.name;
        }
        driver.attach(nullptr);
    }
}

// The warning names the layer's fastest sub-layer and the machine's fastest
// axis in the control units, once for copies of one layer.
TEST(CutBuilderChecks, SpeedAboveTheMachinesIsNamedInTheControlUnits)
{
    Layer layer(2, 2, {CutType_Cut, CutType_Scan});
    layer.sub(0).speed = 5.0f;
    layer.sub(1).speed = 100.0f;
    Layer slow(4, 4, {CutType_Cut});
    slow.sub(0).speed = 5.0f;
    MotionSimSettings machine;
    machine.maxSpeed = {500.0f / 60.0f, 400.0f / 60.0f, 1.0f};
    DisplayUnits perMinute;
    perMinute.setMode(1); // mm/min
    const QStringList warnings =
        CutPlanChecks::speedLimitWarnings({&layer.setting, &slow.setting, &layer.setting}, machine, perMinute);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings.first().toStdString(), "Layer 2 (C02) asks for a speed of 6000 mm/min, but the machine moves "
                                              "at most 500 mm/min: it runs slower, and the job takes longer.");
}
