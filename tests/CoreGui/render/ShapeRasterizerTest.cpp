#include "image/DitherNoise.h"
#include "image/ImageMatrix.h"
#include "CoreGui/shapes/path/PathFixtures.h"
#include "base/RenderPreferences.h"
#include "render/ShapeRasterizer.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>

namespace {

// A path of one Bezier from a to b with control points at the thirds: a straight curve.
std::unique_ptr<PathShape> straightCurve(Point2 a, Point2 b)
{
    auto path = std::make_unique<PathShape>();
    const Point2 d = (b - a) / 3.0f;
    path->verts.append(PathVert(a, a + d, a));
    path->verts.append(PathVert(b, b, b - d));
    path->prims.append(PathPrim(PathPrim::Bezier, 0, 1));
    return path;
}

ShapeRasterizer pixelRasterizer(float tolerance)
{
    ShapeRasterizer r;
    r.imageRect = Rect2(0.0f, 0.0f, 100.0f, 100.0f);
    r.tolSq = tolerance * tolerance;
    return r;
}

} // namespace

TEST(ShapeRasterizerTest, RenderAreaSizesAndOrientsTheImage)
{
    setDisplayTolerance(0.5f);
    ShapeRasterizer r;
    r.setRenderArea(Rect2(3.0f, 4.0f, 10.0f, 5.0f));
    EXPECT_EQ(r.pixelWidth, 100.0f);
    EXPECT_EQ(r.pixelHeight, 50.0f);
    EXPECT_FLOAT_EQ(r.tolSq, 0.25f);
    const QPointF topLeft = r.inverseTransform.map(QPointF(0.0, 0.0));
    EXPECT_NEAR(topLeft.x(), 3.0, 1e-9);
    EXPECT_NEAR(topLeft.y(), 9.0, 1e-9); // y grows upward in millimetres
    EXPECT_NEAR(r.areaRect.w, 10.0f, 1e-5f);

    r.setRenderArea(Rect2(0.0f, 0.0f, 10.01f, 5.0f));
    EXPECT_EQ(r.pixelWidth, 101.0f);

    setDeviceMirror(true, true);
    r.setRenderArea(Rect2(3.0f, 4.0f, 10.0f, 5.0f));
    const QPointF mirrored = r.inverseTransform.map(QPointF(0.0, 0.0));
    EXPECT_NEAR(mirrored.x(), 13.0, 1e-9);
    EXPECT_NEAR(mirrored.y(), 4.0, 1e-9);
    setDeviceMirror(false, false);
    setDisplayTolerance(1.0f);
}

TEST(ShapeRasterizerTest, FlattensAtHalvingPointsOfTheCurve)
{
    ShapeRasterizer r = pixelRasterizer(1.0f);
    auto longCurve = straightCurve({10.0f, 10.0f}, {30.0f, 10.0f}); // chord^2 400 > 2
    r.addBezier(*longCurve, longCurve->prims[0]);
    const QList<double> xs = {10.0, 15.0, 20.0, 25.0, 30.0};
    ASSERT_EQ(r.pending.size(), xs.size());
    for (int i = 0; i < xs.size(); ++i)
        EXPECT_NEAR(r.pending[i].x(), xs[i], 1e-4) << i;

    r.pending.clear();
    auto shortCurve = straightCurve({10.0f, 10.0f}, {11.0f, 10.0f}); // chord^2 1 <= 2
    r.addBezier(*shortCurve, shortCurve->prims[0]);
    ASSERT_EQ(r.pending.size(), 3);
    EXPECT_NEAR(r.pending[1].x(), 10.5, 1e-6);

    // A bent curve is halved until its pieces are flat.
    QPolygonF points;
    r.flattenInto({0.0f, 0.0f}, {0.0f, 60.0f}, {60.0f, 60.0f}, {60.0f, 0.0f}, points, true);
    EXPECT_GT(points.size(), 7);
    EXPECT_NEAR(points[points.size() / 2].y(), 45.0, 1e-4); // the midpoint t = 0.5

    // A tolerance of zero still ends.
    r.tolSq = 0.0f;
    points.clear();
    r.flattenInto({0.0f, 0.0f}, {0.0f, 6.0f}, {6.0f, 6.0f}, {6.0f, 0.0f}, points, true);
    EXPECT_LE(points.size(), (1 << 17) - 1);
    EXPECT_GT(points.size(), 1000);
}

TEST(ShapeRasterizerTest, CurvesOutsideTheImageAreNotFlattened)
{
    ShapeRasterizer r = pixelRasterizer(0.5f);
    auto outside = straightCurve({150.0f, 10.0f}, {190.0f, 10.0f});
    auto touching = straightCurve({100.0f, 10.0f}, {140.0f, 10.0f});

    // Path form: a straight line to the end point.
    r.addBezier(*outside, outside->prims[0]);
    ASSERT_EQ(r.pending.size(), 1);
    EXPECT_EQ(r.pending[0], QPointF(190.0, 10.0));
    r.pending.clear();
    r.addBezier(*touching, touching->prims[0]);
    EXPECT_GT(r.pending.size(), 3);

    // Drawing form: what was collected is drawn, the next polyline starts at the end.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    r.pending = {QPointF(1.0, 50.0), QPointF(90.0, 50.0)};
    const qint32 before = ShapeRasterizer::emittedPoints;
    r.drawBezierPrimitive(painter, *outside, outside->prims[0]);
    painter.end();
    EXPECT_EQ(ShapeRasterizer::emittedPoints - before, 2);
    ASSERT_EQ(r.pending.size(), 1);
    EXPECT_EQ(r.pending[0], QPointF(190.0, 10.0));
    EXPECT_NE(image.pixel(45, 50), qRgb(255, 255, 255));
}

TEST(ShapeRasterizerTest, OutlinesBecomeSubpaths)
{
    ShapeRasterizer r = pixelRasterizer(0.5f);
    auto squareA = pathfix::polyline(pathfix::square(10.0f, 10.0f, 20.0f), true);
    QPainterPath path;
    r.addOutline(path, *squareA);
    EXPECT_EQ(path.elementCount(), 5); // move-to and four line-tos
    EXPECT_TRUE(path.contains(QPointF(20.0, 20.0)));
    EXPECT_FALSE(path.contains(QPointF(40.0, 20.0)));
    EXPECT_TRUE(r.pending.isEmpty());
}

TEST(RasterHelpersTest, DitherNoiseIsFixed)
{
    qint16 a[64], b[64];
    fillDitherNoise(a, 64);
    fillDitherNoise(b, 64);
    EXPECT_TRUE(std::equal(a, a + 64, b));
    EXPECT_TRUE(std::all_of(a, a + 64, [](qint16 v) { return v >= -255 && v <= 256; }));
    EXPECT_FALSE(std::all_of(a, a + 64, [&](qint16 v) { return v == a[0]; }));
}

TEST(RasterHelpersTest, ImagesAndMatricesConvert)
{
    cv::Mat m(2, 3, CV_8UC1);
    for (int i = 0; i < 6; ++i)
        m.data[i] = uchar(i * 10);
    QImage image;
    matToQImage(m, image, false);
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image.constScanLine(1)[2], 50);
    const cv::Mat back = imageToMatrix(image, false);
    EXPECT_EQ(back.at<uchar>(1, 2), 50);

    QImage clear(4, 2, QImage::Format_ARGB32);
    clear.fill(qRgba(10, 20, 30, 0));
    const cv::Mat colour = imageToMatrix(clear, true);
    ASSERT_EQ(colour.type(), CV_8UC4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(colour.at<cv::Vec4b>(y, x)[3], 255);
    QImage colourBack;
    matToQImage(colour, colourBack, true);
    EXPECT_EQ(colourBack.pixel(3, 1), qRgba(10, 20, 30, 255));
}
