#include "streams/CalibratedStream.h"
#include "streams/CanvasProjection.h"
#include "streams/FrameProcessing.h"

#include "device/CameraReproject.h"
#include "device/UserDeviceCameraAlignment.h"
#include "service/CameraCap.h"

#include "SyntheticCameraScene.h"
#include "tags/AprilTagDictionary.h"
#include "tags/TagDetector.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <QJsonArray>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include <cmath>

using namespace Vision;

namespace {

// A stream with no camera behind it: only its processing is used.
class BareStream : public CalibratedStream
{
public:
    using CalibratedStream::CalibratedStream;
    void startStream(const CameraTarget&, float, ModesCallback, SizeCallback) override {}
    void stopStream() override {}
    void pauseStream() override {}
    void resumeStream() override {}
    void createControl(const CameraTarget&) override {}
};

VisionFrame cameraFrame(const QImage& picture)
{
    return std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
}

VisionFrame placeholderFrame(const QImage& picture)
{
    auto data = std::make_shared<VisionFrameData>(picture);
    data->placeholder = true;
    return data;
}

std::shared_ptr<UserDeviceCameraAlignment> alignmentRecord(const QList<double>& projection, double dpm, int sizeX,
                                                           int sizeY)
{
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    QJsonArray numbers;
    for (const double n : projection)
        numbers.append(n);
    record->json.insert("ImageProjection", numbers);
    record->json.insert("ImageDPM", dpm);
    record->json.insert("ImageSizeX", sizeX);
    record->json.insert("ImageSizeY", sizeY);
    record->valid = true;
    return record;
}

QList<double> columnList(const cv::Mat& m)
{
    QList<double> list;
    for (int i = 0; i < 9; ++i)
        list.append(m.at<double>(i % 3, i / 3));
    return list;
}

StreamConfig workspaceConfig(double w, double h)
{
    StreamConfig config;
    config.workspaceSize = [w, h] { return std::optional<QPointF>(QPointF(w, h)); };
    return config;
}

CameraReproject calibratedLens()
{
    CameraReproject lens;
    lens.calibrationSize = {640, 480};
    lens.cameraMatrix = (cv::Mat_<double>(3, 3) << 500, 0, 320, 0, 510, 240, 0, 0, 1);
    lens.distCoeffs = (cv::Mat_<double>(5, 1) << -0.25, 0.05, 0.001, 0.001, 0);
    lens.isCalibrated = true;
    return lens;
}

// Squares of different greys, each with its number.
QImage numberedSquares(QSize size, int squares)
{
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    const double w = double(size.width()) / squares;
    const double h = double(size.height()) / (squares * 2 / 3);
    QFont font = painter.font();
    font.setPixelSize(int(h / 3));
    painter.setFont(font);
    int n = 0;
    for (double y = 0; y + 1 < size.height(); y += h)
        for (double x = 0; x + 1 < size.width(); x += w, ++n) {
            const QRectF cell(x, y, w, h);
            painter.fillRect(cell, QColor::fromHsv((n * 37) % 360, 120, 60 + (n * 53) % 180));
            painter.setPen(Qt::white);
            painter.drawText(cell, Qt::AlignCenter, QString::number(n));
        }
    return picture;
}

// Grey mean absolute difference of two equally sized 8-bit matrices.
double meanDifference(const cv::Mat& a, const cv::Mat& b)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    return cv::mean(diff)[0];
}

cv::Mat greyOf(const QImage& image)
{
    // Through RGB888: Qt's grey of 32-bit formats weighs the channels otherwise.
    const QImage grey = image.convertToFormat(QImage::Format_RGB888).convertToFormat(QImage::Format_Grayscale8);
    return cv::Mat(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                   size_t(grey.bytesPerLine()))
        .clone();
}

} // namespace

TEST(CanvasProjection, SizesFollowTheWorkspaceAndTheOutputScale)
{
    struct Case {
        double w, h, scale;
        double pixelsPerMm;
        int innerW, innerH, margin, canvasW, canvasH, interpolation, line;
    };
    const Case cases[] = {
        {600, 400, 1, 4, 2400, 1600, 20, 2440, 1640, cv::INTER_LINEAR, 3},
        {400, 300, 0.125, 0.75, 300, 225, 3, 306, 231, cv::INTER_CUBIC, 1},
        {600, 400, 0, 4, 2400, 1600, 20, 2440, 1640, cv::INTER_LINEAR, 3},
        {600, 400, -2, 4, 2400, 1600, 20, 2440, 1640, cv::INTER_LINEAR, 3},
    };
    const auto record = alignmentRecord({1, 0, 0, 0, 1, 0, 0, 0, 1}, 1000, 64, 48);
    const cv::Mat image(48, 64, CV_8UC3, cv::Scalar::all(0));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.scale);
        CanvasSettings settings;
        settings.workspace = QPointF(c.w, c.h);
        settings.outputScale = c.scale;
        const CanvasProjection p = computeCanvasProjection(image, *record, SensorModes(), 1, {}, true, settings);
        ASSERT_TRUE(p.valid);
        EXPECT_DOUBLE_EQ(p.geometry.pixelsPerMm, c.pixelsPerMm);
        EXPECT_EQ(p.geometry.innerWidth, c.innerW);
        EXPECT_EQ(p.geometry.innerHeight, c.innerH);
        EXPECT_EQ(p.geometry.margin, c.margin);
        EXPECT_EQ(p.geometry.lineThickness, c.line);
        EXPECT_EQ(p.canvas.cols, c.canvasW);
        EXPECT_EQ(p.canvas.rows, c.canvasH);
        EXPECT_EQ(p.canvas.channels(), 3);
        EXPECT_EQ(p.interpolation, c.interpolation);
        EXPECT_EQ(cv::countNonZero(p.canvas.reshape(1) != 255), 0);
    }
}

TEST(CanvasProjection, ProjectionEntriesAreReadAsStored)
{
    CanvasSettings settings;
    settings.workspace = QPointF(300, 200);
    const cv::Mat image(480, 640, CV_8UC1, cv::Scalar(0));
    const cv::Mat base = (cv::Mat_<double>(3, 3) << 0.4, 0.01, 10, -0.02, -0.4, 190, 1e-5, 2e-5, 1);
    // Both modes show the camera's whole sensor.
    SensorModes modes;
    modes.add({640, 480}, SensorWindow{QRect(0, 0, 2560, 1920)});
    modes.add({1280, 960}, SensorWindow{QRect(0, 0, 2560, 1920)});
    const auto placementOf = [&](const cv::Mat& projection, int sizeX, int sizeY, const cv::Mat& on,
                                 const SensorModes& known) {
        return computeCanvasProjection(on, *alignmentRecord(columnList(projection), 1000, sizeX, sizeY), known, 1, {},
                                       false, settings);
    };
    const auto warpOf = [&](const cv::Mat& projection, int sizeX, int sizeY, const cv::Mat& on) {
        return placementOf(projection, sizeX, sizeY, on, modes).warp;
    };
    const cv::Mat reference = warpOf(base, 640, 480, image);
    // The bottom-right entry: 1 and 0 are used as they are, another value divides.
    struct Last {
        double value;
        bool divided;
    };
    for (const Last last : {Last{1, false}, Last{0, false}, Last{2, true}}) {
        SCOPED_TRACE(last.value);
        cv::Mat p = base.clone();
        p.at<double>(2, 2) = last.value;
        const cv::Mat warp = warpOf(p, 640, 480, image);
        cv::Mat expectedThird = p.row(2).clone();
        if (last.divided)
            expectedThird /= last.value;
        EXPECT_LT(cv::norm(warp.row(2), expectedThird, cv::NORM_INF), 1e-12);
    }
    // An image twice the stored size sees the same bed: its pixel (2x + 0.5, 2y + 0.5) is placed
    // where the stored size's (x, y) was (pixel centres on pixel centres), so the projection takes
    // the pixel halved, less a quarter, before the placement.
    const cv::Mat twice(960, 1280, CV_8UC1, cv::Scalar(0));
    const cv::Mat halved = base * cv::Mat(cv::Matx33d(0.5, 0, -0.25, 0, 0.5, -0.25, 0, 0, 1));
    EXPECT_LT(cv::norm(warpOf(base, 640, 480, twice), warpOf(halved, 1280, 960, twice), cv::NORM_INF), 1e-9);
    EXPECT_LT(cv::norm(warpOf(base, 640, 480, image), reference, cv::NORM_INF), 1e-12);
    // Nothing is placed where the record is not known to describe the image:
    // a camera that does not say how its larger mode is made, a record without a size.
    EXPECT_FALSE(placementOf(base, 640, 480, twice, SensorModes()).valid);
    EXPECT_FALSE(placementOf(base, 0, 0, image, modes).valid);
}

TEST(CanvasProjection, InvalidAlignmentsLeaveThePictureUndistorted)
{
    CameraCap service;
    CameraReproject lens = calibratedLens();
    BareStream stream(&lens, service);
    stream.setConfig(workspaceConfig(300, 200));
    const QImage picture = numberedSquares(QSize(640, 480), 8);
    const VisionFrame frame = cameraFrame(picture);
    const QImage undistorted = stream.undistort(frame);
    ASSERT_EQ(undistorted.size(), picture.size());
    EXPECT_NE(undistorted.convertToFormat(QImage::Format_RGB888), picture);
    const QList<double> nine{0.4, 0, 0, 0, -0.4, 0, 10, 190, 1};
    struct Case {
        const char* name;
        QList<double> numbers;
        double dpm;
    };
    const Case cases[] = {{"eight numbers", nine.mid(0, 8), 1000},
                          {"ten numbers", nine + QList<double>{0}, 1000},
                          {"DPM 0", nine, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stream.setAlignment(alignmentRecord(c.numbers, c.dpm, 640, 480), 1);
        EXPECT_EQ(stream.align(frame), undistorted);
        EXPECT_EQ(stream.alignLuma(frame).size(), cv::Size(640, 480));
    }
    // Valid, for contrast: the canvas.
    stream.setAlignment(alignmentRecord(nine, 1000, 640, 480), 1);
    EXPECT_EQ(stream.align(frame).size(), QSize(2440, 1640));
    EXPECT_EQ(stream.alignLuma(frame).size(), cv::Size(2440, 1640));
    // A luminance of more than one channel is not projected.
    auto data = std::make_shared<VisionFrameData>(picture.size(), [picture](const VisionFrameData&) { return picture; });
    data->setLumaConverter([](const VisionFrameData&) { return cv::Mat(480, 640, CV_8UC3, cv::Scalar::all(9)); });
    const cv::Mat threeChannels = stream.alignLuma(VisionFrame(data));
    EXPECT_EQ(threeChannels.size(), cv::Size(640, 480));
    EXPECT_EQ(threeChannels.channels(), 3);
}

namespace {

// A 300 x 200 mm workspace seen by a 640 x 480 camera through a known
// projection (camera pixels to millimetres, y up), at output scale 0.25:
// 2 px/mm, inner area 600 x 400, margin 5.
struct AlignedScene {
    static constexpr double pixelsPerMm = 2.0;
    static constexpr int margin = 5;
    QSize inner{600, 400};
    QImage bed = numberedSquares(inner, 12); // the workspace as the canvas shows it
    cv::Mat projection;
    QImage camera;

    AlignedScene()
    {
        const cv::Point2f cameraCorners[] = {{0, 0}, {640, 0}, {640, 480}, {0, 480}};
        const cv::Point2f workspaceCorners[] = {{20, 190}, {288, 182}, {275, 12}, {28, 22}};
        projection = cv::getPerspectiveTransform(cameraCorners, workspaceCorners);
        // Inner canvas pixel of a workspace point: (x p - 0.5, H - y p - 0.5).
        const cv::Mat toCanvas = (cv::Mat_<double>(3, 3) << pixelsPerMm, 0, -0.5, 0, -pixelsPerMm,
                                  inner.height() - 0.5, 0, 0, 1);
        const QImage bgr = bed.convertToFormat(QImage::Format_BGR888);
        const cv::Mat source(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()),
                             size_t(bgr.bytesPerLine()));
        cv::Mat view;
        cv::warpPerspective(source, view, toCanvas * projection, cv::Size(640, 480),
                            cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
        camera = QImage(view.data, view.cols, view.rows, int(view.step), QImage::Format_BGR888).copy();
    }
    std::shared_ptr<UserDeviceCameraAlignment> record() const
    {
        return alignmentRecord(columnList(projection), 2400, 640, 480);
    }
    StreamConfig config() const
    {
        StreamConfig config = workspaceConfig(300, 200);
        return config;
    }
    // The inner area of a canvas picture, grey.
    cv::Mat innerOf(const QImage& canvas) const
    {
        return greyOf(canvas)(cv::Rect(margin, margin, inner.width(), inner.height())).clone();
    }
    // Canvas rows and columns well inside what the camera saw.
    static cv::Rect seen() { return cv::Rect(120, 60, 360, 260); }
};

} // namespace

TEST(FrameAlignment, AlignGivesBackTheWorkspacePicture)
{
    AlignedScene scene;
    CameraCap service;
    BareStream stream(nullptr, service);
    stream.setConfig(scene.config());
    stream.setOutputScale(0.25);
    stream.setAlignment(scene.record(), 1);
    const QImage canvas = stream.align(cameraFrame(scene.camera));
    ASSERT_EQ(canvas.size(), QSize(610, 410));
    const cv::Mat inner = scene.innerOf(canvas);
    const cv::Mat bed = greyOf(scene.bed);
    EXPECT_LT(meanDifference(inner(AlignedScene::seen()), bed(AlignedScene::seen())), 8.0);
    // Outside what the camera saw (the bed's corners, inside the frame line): white.
    const cv::Mat grey = greyOf(canvas);
    for (const QPoint corner : {QPoint(10, 10), QPoint(598, 10), QPoint(598, 398), QPoint(10, 398)})
        EXPECT_EQ(grey.at<uchar>(corner.y(), corner.x()), 255) << corner.x() << "," << corner.y();
    // The frame line: black, 1 px at this scale, just inside the margin.
    EXPECT_EQ(grey.at<uchar>(5, 300), 0);
    EXPECT_EQ(grey.at<uchar>(404, 300), 0);
    EXPECT_EQ(grey.at<uchar>(200, 5), 0);
    EXPECT_EQ(grey.at<uchar>(2, 300), 255);
    // The luminance form gives the same canvas.
    const cv::Mat luma = stream.alignLuma(cameraFrame(scene.camera));
    ASSERT_EQ(luma.size(), cv::Size(610, 410));
    EXPECT_LT(meanDifference(luma, grey), 3.0);
}

TEST(FrameAlignment, MirroredDevicesAndHeadCamerasMoveThePicture)
{
    AlignedScene scene;
    CameraCap service;
    BareStream stream(nullptr, service);
    stream.setOutputScale(0.25);
    stream.setAlignment(scene.record(), 1);
    stream.setConfig(scene.config());
    const cv::Mat plain = scene.innerOf(stream.align(cameraFrame(scene.camera)));

    StreamConfig mirrored = scene.config();
    mirrored.mirrorX = true;
    mirrored.axisMapping = [](QPointF p) { return QPointF(-p.x(), p.y()); };
    stream.setConfig(mirrored);
    cv::Mat flipped;
    cv::flip(scene.innerOf(stream.align(cameraFrame(scene.camera))), flipped, 1);
    EXPECT_LT(meanDifference(flipped, plain), 1.0);

    StreamConfig head = scene.config();
    head.headPosition = [] { return std::optional<QPointF>(QPointF(50, 30)); };
    stream.setConfig(head);
    stream.setAlignment(scene.record(), 2);
    const cv::Mat moved = scene.innerOf(stream.align(cameraFrame(scene.camera)));
    // 50 mm right is 100 px; 30 mm up is 60 rows up.
    const cv::Rect seen = AlignedScene::seen();
    EXPECT_LT(meanDifference(moved(seen + cv::Point(100, -60)), plain(seen)), 1.0);
    EXPECT_GT(meanDifference(moved(seen), plain(seen)), 10.0);
}

TEST(FrameAlignment, ImageCentreLandsWhereTheCentreIsDrawn)
{
    AlignedScene scene;
    CameraCap service;
    BareStream stream(nullptr, service);
    stream.setConfig(scene.config());
    stream.setOutputScale(0.25);
    EXPECT_FALSE(stream.imageCentreOnCanvas());
    stream.setAlignment(scene.record(), 1);
    QImage dot(640, 480, QImage::Format_RGB888);
    dot.fill(Qt::white);
    {
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(320.5, 240.5), 6, 6); // centred on pixel (320, 240)
    }
    const std::optional<QPointF> centre = stream.imageCentreOnCanvas();
    ASSERT_TRUE(centre);
    const cv::Mat grey = greyOf(stream.align(cameraFrame(dot)));
    cv::Mat ink;
    cv::subtract(cv::Scalar(255), grey, ink);
    // Only the dot, not the frame line.
    const cv::Rect around(int(centre->x()) - 15, int(centre->y()) - 15, 31, 31);
    const cv::Moments m = cv::moments(ink(around));
    ASSERT_GT(m.m00, 0);
    EXPECT_NEAR(around.x + m.m10 / m.m00, centre->x(), 0.5);
    EXPECT_NEAR(around.y + m.m01 / m.m00, centre->y(), 0.5);
}

namespace {

// A 1280 x 960 frame of part of a tagged 400 x 300 mm bed through a known
// lens, and an alignment that places the undistorted picture's corners where
// the lens truly sees them.
struct LensScene {
    SyntheticCameraScene scene;
    explicit LensScene(const SyntheticLens& lens) : scene(lens, cv::Size2d(400, 300), 4.0)
    {
        for (int i = 0; i < 12; ++i)
            scene.drawTag(300 + i, cv::Point2d(30 + 90 * (i % 4), 30 + 90 * (i / 4)), 40);
        scene.placeOverhead(cv::Point2d(200, 150), 260, 4); // seeing about 330 x 250 mm of the bed
    }
    QImage frame() const
    {
        const cv::Mat grey = scene.render();
        return QImage(grey.data, grey.cols, grey.rows, int(grey.step), QImage::Format_Grayscale8)
            .convertToFormat(QImage::Format_RGB32);
    }
    CameraReproject lens(std::optional<double> fov) const
    {
        CameraReproject model;
        model.calibrationSize = scene.lens().size;
        model.cameraMatrix = scene.lens().cameraMatrix.clone();
        model.distCoeffs = scene.lens().coefficients.clone();
        model.isFisheye = scene.lens().fisheye;
        model.distortionFov = fov;
        model.isCalibrated = true;
        return model;
    }
    std::shared_ptr<UserDeviceCameraAlignment> record() const
    {
        const cv::Size size = scene.lens().size;
        const cv::Point2f pixels[] = {{0, 0}, {float(size.width), 0}, {float(size.width), float(size.height)},
                                      {0, float(size.height)}};
        cv::Point2f bed[4];
        for (int i = 0; i < 4; ++i) {
            const cv::Point2d mm = scene.undistortedPixelToBed(pixels[i]);
            bed[i] = cv::Point2f(float(mm.x), float(300 - mm.y)); // the workspace's y runs up
        }
        return alignmentRecord(columnList(cv::getPerspectiveTransform(pixels, bed)), 2400, size.width, size.height);
    }
};

// The picture as undistorting the frame, then warping the undistorted
// picture onto the canvas makes it (8-bit, blue, green, red).
cv::Mat twoStepCanvas(CalibratedStream& stream, const VisionFrame& frame, const StreamConfig& config, double scale,
                      const UserDeviceCameraAlignment& record)
{
    const QImage undistorted = stream.undistort(frame).convertToFormat(QImage::Format_BGR888);
    const cv::Mat picture(undistorted.height(), undistorted.width(), CV_8UC3, const_cast<uchar*>(undistorted.constBits()),
                          size_t(undistorted.bytesPerLine()));
    const SensorModes modes = stream.lensModel() ? stream.lensModel()->sensorModes : SensorModes();
    CanvasProjection projection = computeCanvasProjection(picture, record, modes, 1, {}, true,
                                                          CanvasSettings::from(config, config.background, scale));
    projectImageToCanvas(picture, projection, 1);
    return projection.canvas;
}

cv::Mat bgrOf(const QImage& image)
{
    const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
    return cv::Mat(bgr.height(), bgr.width(), CV_8UC3, const_cast<uchar*>(bgr.constBits()), size_t(bgr.bytesPerLine()))
        .clone();
}

// The share of pixels whose largest channel difference is above limit.
double shareDifferentBy(const cv::Mat& a, const cv::Mat& b, int limit)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    cv::Mat largest = diff.reshape(1, int(diff.total())).clone();
    cv::reduce(largest, largest, 1, cv::REDUCE_MAX);
    return double(cv::countNonZero(largest > limit)) / double(largest.total());
}

} // namespace

// The aligned picture takes the frame onto the canvas in one remap: it shows
// what undistorting then warping shows, within a pixel and a small intensity
// error (one resampling blurs less than two), with the lens's border colour
// where the lens sees nothing and white off the undistorted picture.
TEST(FrameAlignment, OneRemapGivesTheTwoStepPicture)
{
    struct Case {
        const char* name;
        SyntheticLens lens;
        bool calibrated;
        std::optional<double> fov;
        double scale;
    };
    const Case cases[] = {
        {"standard lens", SyntheticLens::standard(), true, std::nullopt, 0.25},
        {"standard lens, whole field (grey corners)", SyntheticLens::standard(), true, 1.0, 0.25},
        {"fisheye lens", SyntheticLens::wideFisheye(), true, std::nullopt, 0.25},
        {"no lens model", SyntheticLens::standard(), false, std::nullopt, 0.25},
        {"small canvas (bicubic)", SyntheticLens::standard(), true, std::nullopt, 0.125},
    };
    const auto dictionary = makeAprilTagDictionary(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LensScene scene(c.lens);
        CameraCap service;
        CameraReproject lens = scene.lens(c.fov);
        BareStream stream(c.calibrated ? &lens : nullptr, service);
        const StreamConfig config = workspaceConfig(400, 300);
        stream.setConfig(config);
        stream.setOutputScale(c.scale);
        const auto record = scene.record();
        stream.setAlignment(record, 1);
        const VisionFrame frame = cameraFrame(scene.frame());

        const cv::Mat expected = twoStepCanvas(stream, frame, config, c.scale, *record);
        const cv::Mat aligned = bgrOf(stream.align(frame));
        ASSERT_EQ(aligned.size(), expected.size());
        cv::Mat expectedGrey, alignedGrey;
        cv::cvtColor(expected, expectedGrey, cv::COLOR_BGR2GRAY);
        cv::cvtColor(aligned, alignedGrey, cv::COLOR_BGR2GRAY);
        // Every tag found in both, its corners within a pixel.
        const auto tagsBefore = detectTags(expectedGrey, dictionary).byId();
        const auto tagsNow = detectTags(alignedGrey, dictionary).byId();
        EXPECT_GE(tagsBefore.size(), 6);
        EXPECT_EQ(tagsNow.keys(), tagsBefore.keys());
        double farthest = 0;
        for (auto it = tagsBefore.cbegin(); it != tagsBefore.cend(); ++it)
            for (size_t k = 0; k < it->size() && tagsNow.contains(it.key()); ++k)
                farthest = std::max(farthest, cv::norm((*it)[k] - tagsNow.value(it.key())[k]));
        EXPECT_LT(farthest, 1.0);
        EXPECT_LT(meanDifference(aligned, expected), 2.0);
        // Differences of more than a few levels only along sharp edges.
        EXPECT_LT(shareDifferentBy(aligned, expected, 40), 0.01);
        // The lens's border and the white around the picture are where they were.
        for (const auto& [colour, name] : {std::pair{cv::Vec3b(72, 72, 72), "lens border"},
                                           std::pair{cv::Vec3b(255, 255, 255), "white"}}) {
            const int there = cv::countNonZero(expectedGrey == colour[0]);
            const int here = cv::countNonZero(alignedGrey == colour[0]);
            EXPECT_NEAR(here, there, 0.005 * double(expected.total())) << name;
        }
        // The luminance form gives the same canvas.
        const cv::Mat luma = stream.alignLuma(frame);
        ASSERT_EQ(luma.size(), expected.size());
        EXPECT_LT(meanDifference(luma, expectedGrey), 2.5);
    }
}

// A lens whose tables cannot be built (three distortion coefficients) leaves
// the frame as it is, as its undistortion does, and the frame is still placed.
TEST(FrameAlignment, ALensWithoutTablesPlacesTheFrameAsItIs)
{
    AlignedScene scene;
    CameraCap service;
    CameraReproject lens = calibratedLens();
    lens.distCoeffs = (cv::Mat_<double>(3, 1) << -0.25, 0.05, 0.001);
    BareStream stream(&lens, service);
    stream.setConfig(scene.config());
    stream.setOutputScale(0.25);
    stream.setAlignment(scene.record(), 1);
    const VisionFrame frame = cameraFrame(scene.camera);
    const QImage canvas = stream.align(frame);
    ASSERT_EQ(canvas.size(), QSize(610, 410));
    EXPECT_LT(meanDifference(scene.innerOf(canvas)(AlignedScene::seen()), greyOf(scene.bed)(AlignedScene::seen())), 8.0);
    const cv::Mat luma = stream.alignLuma(frame);
    ASSERT_EQ(luma.size(), cv::Size(610, 410));
    EXPECT_LT(meanDifference(luma, greyOf(canvas)), 3.0);
}

namespace {

// A camera frame whose picture is made in the job: it can hold the job up
// until released, and counts how often it was asked for.
struct GatedFrame {
    QImage picture;
    std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>();
    std::shared_ptr<QSemaphore> release = std::make_shared<QSemaphore>();
    std::shared_ptr<std::atomic<int>> conversions = std::make_shared<std::atomic<int>>(0);

    VisionFrame frame() const
    {
        return std::make_shared<VisionFrameData>(
            picture.size(), [picture = picture, started = started, release = release,
                             conversions = conversions](const VisionFrameData&) {
                ++*conversions;
                started->release();
                release->acquire();
                return picture;
            });
    }
};

bool waitIdle(const CalibratedStream& stream)
{
    return QTest::qWaitFor([&] { return stream.isProcessingIdle(); }, 10000);
}

} // namespace

TEST(FrameJobs, CancellingSkipsTheWorkOrDropsTheResult)
{
    CameraCap service;
    BareStream stream(nullptr, service);
    const QImage picture = numberedSquares(QSize(64, 48), 4);
    GatedFrame blocker{picture};
    GatedFrame waiting{picture};
    GatedFrame running{picture};
    int delivered = 0;
    const auto count = [&](QImage) { ++delivered; };

    stream.previewImageAsync(blocker.frame(), {}, count);
    ASSERT_TRUE(blocker.started->tryAcquire(1, 10000));
    stream.undistortAsync(waiting.frame(), count).cancel(); // before it starts
    const Cancellable late = stream.alignAsync(running.frame(), count);
    waiting.release->release();
    blocker.release->release();
    // The next job starts once the blocker's callback has run here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.started->tryAcquire(); }, 10000));
    late.cancel(); // while it runs
    running.release->release();
    ASSERT_TRUE(waitIdle(stream));
    EXPECT_EQ(*waiting.conversions, 0);
    EXPECT_EQ(*running.conversions, 1);
    EXPECT_EQ(delivered, 1); // the blocker only

    // An empty callback queues nothing.
    GatedFrame unused{picture};
    unused.release->release();
    stream.undistortAsync(unused.frame(), {});
    stream.previewImageAsync(unused.frame(), {}, {});
    EXPECT_TRUE(stream.isProcessingIdle());
    QTest::qWait(20);
    EXPECT_EQ(*unused.conversions, 0);
}

TEST(FrameJobs, PreviewsAndPlaceholders)
{
    CameraCap service;
    CameraReproject lens = calibratedLens();
    BareStream stream(&lens, service);
    AlignedScene scene;
    stream.setConfig(scene.config());
    stream.setAlignment(scene.record(), 1);
    const QImage wide = numberedSquares(QSize(1280, 720), 16);
    QList<QImage> results;
    const auto keep = [&](QImage image) { results.append(image); };
    struct Case {
        VisionFrame frame;
        QSize size;
        QImage expected;
    };
    const Case cases[] = {
        {cameraFrame(wide), QSize(320, 320), wide.scaled(320, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)},
        {placeholderFrame(wide), QSize(320, 320), wide.scaled(320, 180, Qt::KeepAspectRatio, Qt::SmoothTransformation)},
        {cameraFrame(wide), QSize(), wide},
        {cameraFrame(wide), QSize(1280, 720), wide},
    };
    for (const Case& c : cases)
        stream.previewImageAsync(c.frame, c.size, keep);
    stream.previewImageAsync(VisionFrame(), QSize(), keep); // no picture: no call
    ASSERT_TRUE(waitIdle(stream));
    ASSERT_EQ(results.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(results[i].size(), cases[i].expected.size());
        EXPECT_EQ(results[i], cases[i].expected);
    }

    // Every line of a grid one pixel wide leaves its trace in a preview a third of the size.
    QImage grid(300, 300, QImage::Format_RGB32);
    grid.fill(Qt::white);
    for (int line = 2; line < 300; line += 30)
        for (int along = 0; along < 300; ++along) {
            grid.setPixel(line, along, qRgb(0, 0, 0));
            grid.setPixel(along, line, qRgb(0, 0, 0));
        }
    const std::optional<QImage> small = FrameProcessing::preview(cameraFrame(grid), QSize(100, 100));
    ASSERT_TRUE(small && small->size() == QSize(100, 100));
    for (int line = 2; line < 300; line += 30) {
        SCOPED_TRACE(line);
        EXPECT_LT(qGray(small->pixel(line / 3, 50)), 200) << "a column of the grid vanished";
        EXPECT_LT(qGray(small->pixel(50, line / 3)), 200) << "a row of the grid vanished";
    }
    // The fast scaling a "Fast" preview asks for samples pixels: the grid's lines fall between them.
    const std::optional<QImage> fast = FrameProcessing::preview(cameraFrame(grid), QSize(100, 100), Qt::FastTransformation);
    ASSERT_TRUE(fast && fast->size() == QSize(100, 100));
    EXPECT_EQ(*fast, grid.scaled(100, 100, Qt::KeepAspectRatio, Qt::FastTransformation));
    EXPECT_NE(*fast, *small);

    // A placeholder is neither undistorted nor aligned.
    const QImage status = numberedSquares(QSize(640, 480), 8);
    results.clear();
    stream.undistortAsync(placeholderFrame(status), keep);
    stream.alignAsync(placeholderFrame(status), keep);
    stream.alignAsync(cameraFrame(status), keep);
    ASSERT_TRUE(waitIdle(stream));
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0], status);
    EXPECT_EQ(results[1], status);
    EXPECT_EQ(results[2].size(), QSize(2440, 1640));
}

TEST(FrameJobs, ResultsKeepTheirPixelsAndTheirModel)
{
    CameraCap service;
    CameraReproject lens = calibratedLens();
    BareStream stream(&lens, service);
    cv::Mat heldLuma;
    QImage heldImage;
    stream.undistortLumaAsync(cameraFrame(numberedSquares(QSize(640, 480), 8)), [&](cv::Mat m) { heldLuma = m; });
    stream.undistortAsync(cameraFrame(numberedSquares(QSize(640, 480), 8)), [&](QImage i) { heldImage = i; });
    ASSERT_TRUE(waitIdle(stream));
    ASSERT_FALSE(heldLuma.empty());
    const cv::Mat lumaBytes = heldLuma.clone();
    const QImage imageBytes = heldImage.copy();
    for (int i = 0; i < 20; ++i) {
        const VisionFrame other = cameraFrame(numberedSquares(QSize(640, 480), 3 + i % 5).mirrored(i % 2, true));
        stream.undistortLumaAsync(other, [](cv::Mat) {});
        stream.undistortAsync(other, [](QImage) {});
    }
    ASSERT_TRUE(waitIdle(stream));
    EXPECT_EQ(cv::norm(heldLuma, lumaBytes, cv::NORM_INF), 0);
    EXPECT_EQ(heldImage, imageBytes);

    // Jobs posted before and after the calibration changes, all run after it.
    const QImage picture = numberedSquares(QSize(640, 480), 8);
    const QImage before = stream.undistort(cameraFrame(picture));
    GatedFrame blocker{picture};
    QList<QImage> results;
    stream.undistortAsync(blocker.frame(), [&](QImage i) { results.append(i); });
    stream.undistortAsync(cameraFrame(picture), [&](QImage i) { results.append(i); });
    lens.distCoeffs.at<double>(0) = 0.3;
    lens.mapsStale = true;
    const QImage after = stream.undistort(cameraFrame(picture));
    ASSERT_NE(before, after);
    stream.undistortAsync(cameraFrame(picture), [&](QImage i) { results.append(i); });
    lens.isCalibrated = false;
    stream.undistortAsync(cameraFrame(picture), [&](QImage i) { results.append(i); });
    blocker.release->release();
    ASSERT_TRUE(waitIdle(stream));
    ASSERT_EQ(results.size(), 4);
    EXPECT_EQ(results[0], before);
    EXPECT_EQ(results[1], before);
    EXPECT_EQ(results[2], after);
    EXPECT_EQ(results[3], picture);
}

// The configuration's functions read the core's state: a job asks them
// when it is posted, on this thread, and works on those values.
TEST(FrameJobs, ConfigurationIsReadWhenPosted)
{
    CameraCap service;
    BareStream stream(nullptr, service);
    AlignedScene scene;
    std::atomic<int> elsewhere = 0;
    QPointF workspace(300, 200);
    StreamConfig config;
    config.workspaceSize = [&]() -> std::optional<QPointF> {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++elsewhere;
        return workspace;
    };
    config.headPosition = config.workspaceSize;
    stream.setConfig(config);
    stream.setOutputScale(0.25);
    stream.setAlignment(scene.record(), 2);
    GatedFrame blocker{scene.camera};
    QList<QImage> results;
    stream.alignAsync(blocker.frame(), [&](QImage i) { results.append(i); });
    workspace = QPointF(400, 300); // the posted job keeps 300 x 200
    stream.alignAsync(cameraFrame(scene.camera), [&](QImage i) { results.append(i); });
    blocker.release->release();
    ASSERT_TRUE(waitIdle(stream));
    ASSERT_EQ(results.size(), 2);
    EXPECT_EQ(results[0].size(), QSize(610, 410));
    EXPECT_EQ(results[1].size(), QSize(610, 460)); // 400 x 300 at 1.5 px/mm
    EXPECT_EQ(elsewhere, 0);
}
