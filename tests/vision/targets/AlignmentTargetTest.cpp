// The alignment targets: the shapes each kind burns, the features the
// detection expects, and that the detector finds the burned tags where the
// features say.

#include "AppStartupRecord.h"
#include "Screenshots.h"
#include "base/RenderPreferences.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "render/ShapeImageRenderer.h"
#include "render/ShapePrintHandler.h"
#include "shapes/BarCodeShape.h"
#include "shapes/EllipseShape.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"
#include "shapes/text/TextShape.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"
#include "targets/AlignmentTargetSet.h"
#include "targets/PatternFeatures.h"
#include "targets/TargetShapes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <set>

namespace {

// The target's line (0) and fill (1) layers: the first two colour layers.
CutSetting* targetLayer(int index)
{
    return layerSettingAt(index, false);
}

// A 400 x 300 mm device, current for the test, with the given mirroring.
class TargetDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Width = 400.0f;
        device.Height = 300.0f;
        appStartupRecord().device = &device;
        setDeviceMirror(false, false);
    }
    void TearDown() override
    {
        appStartupRecord().device = nullptr;
        setDeviceMirror(false, false);
    }

    static AlignmentPattern pattern(int kind, double w, double h, float tagSize)
    {
        AlignmentPattern p;
        p.kind = kind;
        p.width = w;
        p.height = h;
        p.tagSize = tagSize;
        return p;
    }

    UserDevice device;
};

// Every shape of the list and below its groups.
QList<Shape*> flatten(const QList<Shape*>& shapes)
{
    QList<Shape*> all;
    for (Shape* shape : shapes) {
        if (auto* group = dynamic_cast<GroupShape*>(shape))
            all << group << flatten(group->FlattenChildren());
        else
            all << shape;
    }
    return all;
}

template <typename T>
QList<T*> ofType(const QList<Shape*>& shapes)
{
    QList<T*> found;
    for (Shape* shape : flatten(shapes))
        if (auto* s = dynamic_cast<T*>(shape))
            found << s;
    return found;
}

int lineCount(const QList<Shape*>& shapes)
{
    int lines = 0;
    for (PathShape* path : ofType<PathShape>(shapes))
        lines += int(path->geometry().prims.size());
    return lines;
}

QList<int> tagIds(const QList<Shape*>& shapes)
{
    QList<int> ids;
    for (BarCodeShape* tag : ofType<BarCodeShape>(shapes))
        ids << tag->content.toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

Point2 worldCentre(Shape* shape)
{
    return shape->GetWorldTransform().map({0.0f, 0.0f});
}

// The shapes on white at 254 dpi, grey, with the render's pixel mapping.
struct RenderedTarget {
    static constexpr int margin = 60; // pixels of white around the render

    cv::Mat grey;
    Rect2 area;
    double scale = 0.0; // pixels per mm

    // A workspace point in the detector's pixel coordinates (pixel centres at whole numbers).
    cv::Point2f toPixel(const QPointF& p) const
    {
        const double x = deviceMirrorX() ? (area.x + area.w - p.x()) : (p.x() - area.x);
        const double y = deviceMirrorY() ? (p.y() - area.y) : (area.y + area.h - p.y());
        return {float(x * scale - 0.5 + margin), float(y * scale - 0.5 + margin)};
    }
};

RenderedTarget render(const QList<Shape*>& shapes)
{
    ShapeImageRenderer renderer;
    renderer.dpi = 254;
    renderer.renderMode = 1;
    renderer.colour = Qt::black;
    const QImage drawn = renderShapesToImage(renderer, shapes);
    QImage white(drawn.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter(&white).drawImage(0, 0, drawn);
    const QImage grey = white.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                      size_t(grey.bytesPerLine()));
    // The material around the target: the detector needs white beyond a tag's border.
    cv::Mat padded;
    const int margin = RenderedTarget::margin;
    cv::copyMakeBorder(mat, padded, margin, margin, margin, margin, cv::BORDER_CONSTANT, cv::Scalar(255));
    return {padded, renderer.areaRect, 254.0 / 25.4};
}

void expectTagsWhereFeaturesSay(const AlignmentPattern& pattern)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern, 0);
    const FeatureMap features = patternFeatures(std::make_shared<AlignmentPattern>(pattern));
    const RenderedTarget image = render(target.shapes);
    const TagDetections found = detectTags(image.grey, makeAprilTagDictionary(true));

    const QList<int> burned = tagIds(target.shapes);
    ASSERT_FALSE(burned.isEmpty());
    QList<int> seen(found.ids.begin(), found.ids.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, burned);
    for (size_t i = 0; i < found.ids.size(); ++i) {
        const QList<QPointF> expected = features.value(tagFeatureName(found.ids[i]));
        ASSERT_EQ(expected.size(), 4) << found.ids[i];
        for (const cv::Point2f& corner : found.corners[i]) {
            double nearest = 1e9;
            for (const QPointF& e : expected)
                nearest = std::min(nearest, double(cv::norm(corner - image.toPixel(e))));
            EXPECT_LT(nearest, 0.5) << "tag " << found.ids[i];
        }
    }
}

} // namespace

using AlignmentTargets = TargetDevice;

TEST_F(AlignmentTargets, BurnedTagsAreFoundWhereTheFeaturesSay)
{
    for (const bool mirrorX : {false, true}) {
        SCOPED_TRACE(mirrorX ? "mirrored X" : "plain");
        setDeviceMirror(mirrorX, false);
        expectTagsWhereFeaturesSay(pattern(AlignmentPattern::CornerFiducialsWithTags, 220, 100, 8));
        expectTagsWhereFeaturesSay(pattern(AlignmentPattern::CornerFiducialsWithTags, 100, 220, 8));
        expectTagsWhereFeaturesSay(pattern(AlignmentPattern::HeadTagGrid, 0, 0, 4));
    }
}

TEST_F(AlignmentTargets, CornerMarkModesChooseSymbolsAndMarks)
{
    struct Case {
        int markMode;
        int groups;
        int looseLines; // corner marks: lines outside the groups
    };
    for (const Case& test : {Case{0, 4, 0}, Case{2, 0, 8}, Case{1, 4, 8}}) {
        AlignmentTargetSet target(targetLayer(0), targetLayer(1));
        target.buildForPattern(pattern(AlignmentPattern::CornerFiducials, 200, 100, 10), test.markMode);
        int groups = 0;
        QList<Shape*> loose;
        for (Shape* shape : target.shapes) {
            if (dynamic_cast<GroupShape*>(shape))
                ++groups;
            else
                loose << shape;
        }
        EXPECT_EQ(groups, test.groups) << test.markMode;
        EXPECT_EQ(lineCount(loose), test.looseLines) << test.markMode;
        EXPECT_TRUE(tagIds(target.shapes).isEmpty());
    }
}

TEST_F(AlignmentTargets, FirstTagSitsBesideTheFiducialAlongTheLongerSide)
{
    for (const auto& [w, h] : {std::pair{220.0, 100.0}, std::pair{100.0, 220.0}}) {
        const AlignmentPattern p = pattern(AlignmentPattern::CornerFiducialsWithTags, w, h, 8);
        AlignmentTargetSet target(targetLayer(0), targetLayer(1));
        target.buildForPattern(p, 0);
        const PatternFrame frame(p);
        const QPointF fiducial = frame.fiducial(0);
        for (BarCodeShape* tag : ofType<BarCodeShape>(target.shapes)) {
            if (tag->content != "260")
                continue;
            const Point2 at = worldCentre(tag);
            if (w > h) {
                EXPECT_NEAR(at.y, fiducial.y(), 1e-3);
                EXPECT_NEAR(std::abs(at.x - fiducial.x()), 12.0, 1e-3);
            } else {
                EXPECT_NEAR(at.x, fiducial.x(), 1e-3);
                EXPECT_NEAR(std::abs(at.y - fiducial.y()), 12.0, 1e-3);
            }
        }
        EXPECT_EQ(tagIds(target.shapes), (QList<int>{260, 261, 262, 263, 264, 265, 266, 267}));
    }
}

TEST_F(AlignmentTargets, HeadGridHasItsTagsAroundACross)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::HeadTagGrid, 0, 0, 4), 0);
    QList<int> expected;
    for (int id = 327; id <= 361; ++id)
        if (id != 344)
            expected << id;
    EXPECT_EQ(tagIds(target.shapes), expected);
    std::set<float> xs;
    for (BarCodeShape* tag : ofType<BarCodeShape>(target.shapes))
        xs.insert(worldCentre(tag).x);
    ASSERT_EQ(xs.size(), size_t(7));
    EXPECT_NEAR(*std::next(xs.begin()) - *xs.begin(), 6.0f, 1e-4);
    const QList<PathShape*> paths = ofType<PathShape>(target.shapes);
    ASSERT_EQ(paths.size(), 1); // the cross
    EXPECT_EQ(paths[0]->geometry().prims.size(), 2);
    const Point2 centre = worldCentre(paths[0]);
    EXPECT_FLOAT_EQ(centre.x, 200.0f);
    EXPECT_FLOAT_EQ(centre.y, 150.0f);
}

TEST_F(AlignmentTargets, RingsScaleWithTheSmallerSide)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::RingsAndGrid, 60, 30, 4), 0);
    float outer = 0.0f;
    for (EllipseShape* ring : ofType<EllipseShape>(target.shapes))
        outer = std::max(outer, ring->GetSize().x);
    EXPECT_FLOAT_EQ(outer, 12.5f);
    EXPECT_EQ(ofType<EllipseShape>(target.shapes).size(), 8);
    float reach = 0.0f;
    for (PathShape* path : ofType<PathShape>(target.shapes))
        if (path->geometry().prims.size() >= 2 && path->geometry().verts.size() != 4)
            for (const PathVert& v : path->geometry().verts)
                reach = std::max(reach, std::abs(v.vx));
    EXPECT_FLOAT_EQ(reach, 12.5f);
    EXPECT_EQ(ofType<TextShape>(target.shapes).size(), 3);
}

TEST_F(AlignmentTargets, FiducialArcsFollowTheSymbolSize)
{
    for (const auto& [size, radius] : {std::pair{4.0f, 1.0f}, std::pair{20.0f, 8.0f}}) {
        QList<Shape*> shapes;
        addFiducialSymbol(shapes, nullptr, nullptr, XForm(), size, false);
        ASSERT_EQ(shapes.size(), 3);
        auto* arc = dynamic_cast<PathShape*>(shapes[1]);
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->geometry().verts.size(), 65);
        EXPECT_FLOAT_EQ(arc->geometry().verts.front().vx, radius);
        qDeleteAll(shapes);
    }
}

TEST_F(AlignmentTargets, MirroredDeviceMovesTheCentre)
{
    AlignmentPattern p = pattern(AlignmentPattern::CornerFiducials, 100, 100, 4);
    p.offsetX = 10;
    setDeviceMirror(true, false);
    EXPECT_EQ(patternFeatures(std::make_shared<AlignmentPattern>(p)).value(workspaceCentreFeature),
              QList<QPointF>{QPointF(190, 150)});
    setDeviceMirror(false, false);
    EXPECT_EQ(patternFeatures(std::make_shared<AlignmentPattern>(p)).value(workspaceCentreFeature),
              QList<QPointF>{QPointF(210, 150)});
}

TEST_F(AlignmentTargets, UnknownKindGivesNothing)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::CornerFiducials, 100, 100, 4), 0);
    target.buildForPattern(pattern(7, 100, 100, 4), 0);
    EXPECT_TRUE(target.shapes.isEmpty());
    EXPECT_EQ(target.bounds, Rect2(0, 0, 400, 300));
    EXPECT_TRUE(patternFeatures(std::make_shared<AlignmentPattern>(pattern(7, 100, 100, 4))).isEmpty());
    EXPECT_TRUE(patternFeatures(nullptr).isEmpty());
}

TEST_F(AlignmentTargets, PreviewIsAboutFourHundredPixels)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::CornerFiducialsWithTags, 220, 100, 8), 0);
    const QImage preview = targetPreviewImage(target, 1);
    ASSERT_FALSE(preview.isNull());
    EXPECT_NEAR(std::max(preview.width(), preview.height()), 400, 8);
    QLabel label;
    label.setPixmap(QPixmap::fromImage(preview));
    label.resize(preview.size());
    EXPECT_TRUE(saveScreenshot(label, QStringLiteral("alignment-target-preview")));

    AlignmentTargetSet empty(targetLayer(0), targetLayer(1));
    EXPECT_TRUE(targetPreviewImage(empty, 0).isNull());
}

TEST_F(AlignmentTargets, PrintingHandsTheShapesOverOnce)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::HeadTagGrid, 0, 0, 4), 0);
    const int built = int(target.shapes.size());
    int printed = 0;
    Rect2 printedBounds;
    setShapePrintHandler([&](const QList<Shape*>& shapes, const Rect2& bounds) {
        printed = int(shapes.size());
        printedBounds = bounds;
    });
    target.print();
    setShapePrintHandler({});
    EXPECT_EQ(printed, built);
    EXPECT_EQ(printedBounds, target.bounds);
    EXPECT_TRUE(target.shapes.isEmpty());
}

TEST_F(AlignmentTargets, FlippedTargetReadsBackTheBurnedIds)
{
    AlignmentTargetSet target(targetLayer(0), targetLayer(1));
    target.buildForPattern(pattern(AlignmentPattern::HeadTagGrid, 0, 0, 4), 0);
    const RenderedTarget image = render(target.shapes);
    cv::Mat flipped;
    cv::flip(image.grey, flipped, 1);
    const auto extended = makeAprilTagDictionary(true);
    const TagDetections straight = detectTags(image.grey, extended);
    const TagDetections mirrored = detectTags(flipped, extended);
    QList<int> seen(mirrored.ids.begin(), mirrored.ids.end());
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, tagIds(target.shapes));
    // Corner k read through the mirror is corner k of the straight reading, flipped.
    const auto expected = straight.byId();
    for (size_t i = 0; i < mirrored.ids.size(); ++i) {
        const std::vector<cv::Point2f> corners = expected.value(mirrored.ids[i]);
        ASSERT_EQ(corners.size(), size_t(4));
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_NEAR(mirrored.corners[i][k].x, float(flipped.cols - 1) - corners[k].x, 0.5f);
            EXPECT_NEAR(mirrored.corners[i][k].y, corners[k].y, 0.5f);
        }
    }
}
