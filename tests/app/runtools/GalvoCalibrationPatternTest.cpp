#include "runtools/GalvoCalibrationPattern.h"

#include "DebianTool.h"
#include "GlobalStateFixture.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/LayerTables.h"
#include "shapes/GroupShape.h"
#include "shapes/Shape.h"
#include "shapes/text/VariableText.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The compiled-in galvo calibration project and the job made from it.

namespace {

class GalvoCalibrationPatternTest : public GlobalStateFixture
{
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        resetLayerTables();
    }
    void TearDown() override
    {
        pattern.clear();
        resetLayerTables();
        GlobalStateFixture::TearDown();
    }

    static bool near(const Rect2& r, float left, float bottom, float right, float top)
    {
        const float e = 0.01f;
        return std::abs(r.x - left) < e && std::abs(r.y - bottom) < e && std::abs((r.x + r.w) - right) < e &&
               std::abs((r.y + r.h) - top) < e;
    }
    static std::string text(const Rect2& r)
    {
        return QStringLiteral("(%1 %2 %3 %4)").arg(r.x).arg(r.y).arg((r.x + r.w)).arg((r.y + r.h)).toStdString();
    }

    GalvoCalibrationPattern pattern;
};

TEST_F(GalvoCalibrationPatternTest, TheProjectIsWellFormedXml)
{
    const QString missing = debianToolMissing(QStringLiteral("xmllint"));
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("GalvoCalibration.qvpj2"));
    ASSERT_TRUE(QFile::copy(QLatin1String(GalvoCalibrationPattern::resourcePath), copy));
    const DebianToolRun lint = runDebianTool(QStringLiteral("xmllint"), {"--noout", copy});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

TEST_F(GalvoCalibrationPatternTest, LoadsTheSevenShapesOnTheirLayers)
{
    ASSERT_TRUE(pattern.loadCalibrationProject());
    const QList<Shape*>& shapes = pattern.shapes();
    ASSERT_EQ(shapes.size(), 7);
    const ShapeKind kinds[] = {ShapeKind::Group, ShapeKind::Group, ShapeKind::Path, ShapeKind::Path,
                               ShapeKind::Path,  ShapeKind::Path,  ShapeKind::Rect};
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(shapes[k]->GetType(), kinds[k]) << k;
    struct Expected {
        float left, bottom, right, top;
    } bounds[] = {{0, 0, 100, 100},   {80, 80, 95, 95.5f}, {0, 0, 100, 0},
                  {0, 0, 0, 100},     {0, 100, 100, 100},  {100, 0, 100, 100}, {0, 0, 100, 100}};
    for (int k = 0; k < 7; ++k) {
        const Rect2 r = shapes[k]->Bounds();
        EXPECT_TRUE(near(r, bounds[k].left, bounds[k].bottom, bounds[k].right, bounds[k].top)) << k << text(r);
    }
    // The rectangle on T1, every path (inside the groups too) on the pattern's line layer.
    EXPECT_EQ(shapes[6]->cutSetting, layerSettingAt(30, false));
    EXPECT_TRUE(shapes[6]->cutSetting->IsTool());
    const CutSetting* line = pattern.calibrationLayer();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->ConstParams().type, CutType_Cut);
    for (int k : {0, 1}) {
        auto* group = static_cast<GroupShape*>(shapes[k]);
        ASSERT_EQ(group->children.count, 2) << k;
        for (MinNode* n = group->children.head; n; n = n->next)
            EXPECT_EQ(static_cast<Shape*>(n)->cutSetting, line) << k;
    }
    for (int k = 2; k < 6; ++k)
        EXPECT_EQ(shapes[k]->cutSetting, line) << k;
}

TEST_F(GalvoCalibrationPatternTest, PreparingMovesTheEdgesInAndLeavesTheCross)
{
    ASSERT_TRUE(pattern.prepareCalibrationJob(150, 200, {.speed = 400, .power = 35, .frequencyKHz = 45.5f, .qPulse = 80}));
    const QList<Shape*>& shapes = pattern.shapes();
    ASSERT_EQ(shapes.size(), 7);
    // k = 0.75: the edges at 12.5 and 87.5, full length; mark scaled about the origin.
    EXPECT_TRUE(near(shapes[0]->Bounds(), 0, 0, 100, 100)) << text(shapes[0]->Bounds());
    EXPECT_TRUE(near(shapes[1]->Bounds(), 60, 60, 71.25f, 71.625f)) << text(shapes[1]->Bounds());
    EXPECT_TRUE(near(shapes[2]->Bounds(), 0, 12.5f, 100, 12.5f)) << text(shapes[2]->Bounds());
    EXPECT_TRUE(near(shapes[3]->Bounds(), 12.5f, 0, 12.5f, 100)) << text(shapes[3]->Bounds());
    EXPECT_TRUE(near(shapes[4]->Bounds(), 0, 87.5f, 100, 87.5f)) << text(shapes[4]->Bounds());
    EXPECT_TRUE(near(shapes[5]->Bounds(), 87.5f, 0, 87.5f, 100)) << text(shapes[5]->Bounds());
    EXPECT_TRUE(near(shapes[6]->Bounds(), 12.5f, 12.5f, 87.5f, 87.5f)) << text(shapes[6]->Bounds());
    EXPECT_TRUE(near(pattern.jobBounds(), 0, 0, 100, 100));
    const SubLayer& params = pattern.calibrationLayer()->ConstParams();
    EXPECT_FLOAT_EQ(params.speed, 200.0f); // 400 x 100 / 200
    EXPECT_FLOAT_EQ(params.minPower, 35.0f);
    EXPECT_FLOAT_EQ(params.maxPower, 35.0f);
    EXPECT_EQ(params.frequency, 45500);
    EXPECT_FLOAT_EQ(params.QPulseWidth, 80.0f);
    // Every preparation starts from the file again.
    ASSERT_TRUE(pattern.prepareCalibrationJob(150, 200, {}));
    EXPECT_TRUE(near(pattern.shapes()[2]->Bounds(), 0, 12.5f, 100, 12.5f)) << text(pattern.shapes()[2]->Bounds());
}

TEST_F(GalvoCalibrationPatternTest, LoadingLeavesTheOpenProjectsVariableTextAlone)
{
    variableText().current = 417;
    variableText().end = 5000;
    variableText().autoAdvance = true;
    ASSERT_TRUE(pattern.loadCalibrationProject());
    EXPECT_EQ(variableText().current, 417);
    EXPECT_EQ(variableText().end, 5000);
    EXPECT_TRUE(variableText().autoAdvance);
}

} // namespace
