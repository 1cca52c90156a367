#include "camera/alignment/AutoOverheadAlignCamera.h"
#include "camera/alignment/ManualOverheadAlignCamera.h"
#include "widgets/BitmapInteractionWidget.h"

#include "device/DefaultNames.h"
#include "device/UserDeviceCameraAlignment.h"
#include "player/StreamPlayer.h"
#include "service/CameraCap.h"

#include "CameraMessageBoxes.h"
#include "MessageCapture.h"
#include "SyntheticCameraScene.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double tagMm = 20.0;
const std::pair<int, cv::Point2d> zoneTags[] = {
    {260, {90, 40}}, {261, {290, 40}}, {262, {290, 240}}, {263, {90, 240}}, {264, {190, 140}}};
// The four markers of the manual target, at the zone's corners.
const cv::Point2d fiducials[] = {{100, 50}, {300, 50}, {300, 250}, {100, 250}};

// A 400 x 300 mm bed under a 1280 x 960 standard lens, 650 mm up and tilted
// 6 degrees, with a tag target; frames undistorted with the true lens.
struct Bed {
    SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
    FeatureMap tagTarget;
    FeatureMap fiducialTarget;
    Bed()
    {
        for (const auto& [id, at] : zoneTags) {
            scene.drawTag(id, at, tagMm);
            QList<QPointF> corners;
            for (const cv::Point2d& c : scene.tagCornersMm(at, tagMm))
                corners.append(QPointF(c.x, c.y));
            tagTarget.insert(tagFeatureName(id), corners);
        }
        for (int k = 0; k < 4; ++k)
            addFiducialMarker(fiducialTarget, QPointF(fiducials[k].x, fiducials[k].y), k + 1);
        scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    }
    cv::Mat frame() const
    {
        cv::Mat out;
        cv::undistort(scene.render(), out, scene.lens().cameraMatrix, scene.lens().coefficients);
        return out;
    }
};

// The scene's bed seen from 650 mm up, tilted 6 degrees, undistorted with the true lens.
cv::Mat overheadFrame(SyntheticCameraScene& scene)
{
    scene.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    cv::Mat out;
    cv::undistort(scene.render(), out, scene.lens().cameraMatrix, scene.lens().coefficients);
    return out;
}

cv::Mat blankFrame()
{
    return cv::Mat(960, 1280, CV_8UC1, cv::Scalar(200));
}

// "ImageProjection" (column order) applied to a pixel.
cv::Point2d throughRecord(const UserDeviceCameraAlignment& record, cv::Point2d p)
{
    const QList<double> m = record.imageProjection();
    const double x = m[0] * p.x + m[3] * p.y + m[6];
    const double y = m[1] * p.x + m[4] * p.y + m[7];
    const double w = m[2] * p.x + m[5] * p.y + m[8];
    return {x / w, y / w};
}

double worstProjectionError(const UserDeviceCameraAlignment& record, const SyntheticCameraScene& scene,
                            cv::Rect2d pixels)
{
    double worst = 0.0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const cv::Point2d p(pixels.x + pixels.width * i / 4.0, pixels.y + pixels.height * j / 4.0);
            worst = std::max(worst, cv::norm(throughRecord(record, p) - scene.undistortedPixelToBed(p)));
        }
    return worst;
}

// Clicks reach the manual procedure as the view reports them: world points, y up.
void click(ManualOverheadAlignCamera& procedure, QPointF picture)
{
    procedure.onImageClicked(QPointF(picture.x(), -picture.y()));
}

std::shared_ptr<UserDeviceCameraAlignment> alignmentNamed(const QString& name)
{
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    record->setAlignmentName(name);
    return record;
}

} // namespace

TEST(OverheadAlignCamera, MarkersAreAcceptedInNumberedOrderOnly)
{
    struct Case {
        const char* what;
        QList<QPointF> clicks;
        bool accepted;
    };
    const Case cases[] = {
        {"top left, top right, bottom right, bottom left", {{100, 100}, {300, 100}, {300, 300}, {100, 300}}, true},
        {"the same the other way round", {{100, 100}, {100, 300}, {300, 300}, {300, 100}}, true},
        {"top left, bottom right, top right, bottom left", {{100, 100}, {300, 300}, {300, 100}, {100, 300}}, false},
    };
    for (const Case& c : cases) {
        CameraMessageBoxes boxes;
        ManualOverheadAlignCamera procedure;
        procedure.imageWidget()->show();
        procedure.init(nullptr);
        procedure.processFrame(blankFrame());
        for (int k = 0; k < 3; ++k)
            click(procedure, c.clicks[k]);
        EXPECT_TRUE(procedure.fiducialMap().isEmpty()) << c.what << ": three markers make no map";
        click(procedure, c.clicks[3]);
        if (c.accepted) {
            EXPECT_TRUE(boxes.shown.isEmpty()) << c.what;
            const FeatureMap map = procedure.fiducialMap();
            EXPECT_EQ(map.keys(), (QStringList{"FIDUCIAL:1", "FIDUCIAL:2", "FIDUCIAL:3", "FIDUCIAL:4"})) << c.what;
            EXPECT_EQ(map.value("FIDUCIAL:3").value(0), c.clicks[2]) << c.what;
            EXPECT_TRUE(procedure.canGoBack()) << c.what;
        } else {
            ASSERT_EQ(boxes.shown.size(), 1) << c.what;
            EXPECT_TRUE(boxes.shown[0].startsWith("Marker order incorrect? | It appears you have clicked")) << c.what;
            EXPECT_TRUE(procedure.fiducialMap().isEmpty()) << c.what;
            EXPECT_FALSE(procedure.canGoBack()) << c.what << ": the points are cleared";
        }
    }
}

TEST(OverheadAlignCamera, ADoubleClickMovesANearMarkerAndDiscardUndoesTheLast)
{
    ManualOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.processFrame(blankFrame()); // 1280 wide: markers within 40 px move

    QSignalSpy state(&procedure, &AlignCamera::stateChanged);
    QSignalSpy info(&procedure, &AlignCamera::infoChanged);
    procedure.cancel();
    EXPECT_TRUE(state.isEmpty()) << "Discard with no marker emits nothing";
    EXPECT_TRUE(info.isEmpty());

    const QList<QPointF> square{{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    for (const QPointF& p : square)
        click(procedure, p);
    EXPECT_EQ(info.last().at(0).toString(), "Marker Collection Complete.\nClick Next to Align.");
    procedure.onImageDoubleClicked(QPointF(339, -100)); // 39 px from the second marker
    EXPECT_EQ(procedure.fiducialMap().value("FIDUCIAL:2").value(0), QPointF(339, 100));
    procedure.onImageDoubleClicked(QPointF(100, -340)); // 40 px from the fourth
    EXPECT_EQ(procedure.fiducialMap().value("FIDUCIAL:4").value(0), QPointF(100, 300));

    procedure.cancel();
    EXPECT_TRUE(procedure.fiducialMap().isEmpty());
    EXPECT_EQ(info.last().at(0).toString(), "Click Marker 4");

    state.clear();
    procedure.resetStep();
    EXPECT_TRUE(state.isEmpty()) << "the manual kind's reset emits no stateChanged";
    EXPECT_FALSE(procedure.canGoBack());
    EXPECT_EQ(info.last().at(0).toString(), "Click Marker 1");
}

TEST(OverheadAlignCamera, TheAutomaticKindCollectsTagsAndWritesTheRecord)
{
    const Bed bed;
    AutoOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    QSignalSpy info(&procedure, &AlignCamera::infoChanged);
    procedure.init(nullptr);
    EXPECT_EQ(info.last().at(0).toString(), "0 Tags Detected");
    procedure.setTargetFeatures(bed.tagTarget);
    procedure.setBedSize(QSizeF(400, 300));
    EXPECT_FALSE(procedure.canAdvance());
    const cv::Mat frame = bed.frame();
    procedure.processFrame(frame);
    procedure.processFrame(frame);
    EXPECT_EQ(info.last().at(0).toString(), "5 Tags Detected");
    ASSERT_TRUE(procedure.canAdvance());
    EXPECT_FALSE(procedure.isEvaluateStep());

    procedure.next();
    EXPECT_EQ(procedure.step(), 1);
    const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
    ASSERT_TRUE(record);
    // 25 pixels spread over the bed's part of the view.
    const cv::Rect2d bedInView(bed.scene.bedToUndistortedPixel(cv::Point2d(40, 20)),
                               bed.scene.bedToUndistortedPixel(cv::Point2d(360, 280)));
    EXPECT_LT(worstProjectionError(*record, bed.scene, bedInView), 0.5);
    const double trueDpm = bed.scene.pixelsPerMmAtCentre() * 1000.0;
    EXPECT_NEAR(record->imageDpm(), trueDpm, trueDpm * 0.01);
    EXPECT_EQ(record->json.value("MountType").toString(), "over");
    EXPECT_EQ(record->imageWidth(), 1280);
    EXPECT_EQ(record->imageHeight(), 960);
    EXPECT_EQ(record->AlignmentName.section('_', 0, 1), defaultAlignmentName(1, 0.0).section('_', 0, 1));
    EXPECT_EQ(record->DetectedFeatures.size(), 5);
    EXPECT_TRUE(record->valid);

    // In validation frames are not detected; Back starts the collection over.
    procedure.processFrame(frame);
    EXPECT_EQ(procedure.step(), 1);
    procedure.back();
    EXPECT_EQ(procedure.step(), 0);
    EXPECT_EQ(procedure.collectedTags(), 0);
    EXPECT_FALSE(procedure.canAdvance());
}

// A perspective fitted to tags on one side of the target tilts freely about
// that side: four tags there must not be enough.
TEST(OverheadAlignCamera, FourTagsOnOneSideOfTheTargetKeepNextDisabled)
{
    // A target of 4 x 3 tags over 60..320 x 40..240 mm.
    const double columns[] = {60, 140, 240, 320};
    const double rows[] = {40, 140, 240};
    FeatureMap target;
    SyntheticCameraScene leftSide{SyntheticLens::standard(), cv::Size2d(400, 300)};
    SyntheticCameraScene whole{SyntheticLens::standard(), cv::Size2d(400, 300)};
    int id = 270;
    for (double y : rows) {
        for (double x : columns) {
            const cv::Point2d at(x, y);
            QList<QPointF> corners;
            for (const cv::Point2d& c : whole.tagCornersMm(at, tagMm))
                corners.append(QPointF(c.x, c.y));
            target.insert(tagFeatureName(id), corners);
            whole.drawTag(id, at, tagMm);
            if (x < 200 && y != 140) // the two left columns, top and bottom rows
                leftSide.drawTag(id, at, tagMm);
            ++id;
        }
    }
    AutoOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    QSignalSpy info(&procedure, &AlignCamera::infoChanged);
    procedure.init(nullptr);
    procedure.setTargetFeatures(target);
    procedure.setBedSize(QSizeF(400, 300));
    const cv::Mat fourOnTheLeft = overheadFrame(leftSide);
    procedure.processFrame(fourOnTheLeft);
    procedure.processFrame(fourOnTheLeft);
    EXPECT_EQ(procedure.collectedTags(), 4);
    EXPECT_FALSE(procedure.canAdvance());
    EXPECT_EQ(info.last().at(0).toString(),
              "4 Tags Detected\nNext needs tags from every quarter of the target (2 of 4 so far): show the whole "
              "target to the camera.");
    EXPECT_EQ(procedure.matchedSpread().quartersCovered(), 2);

    // The whole target seen: Next is offered.
    const cv::Mat all = overheadFrame(whole);
    procedure.processFrame(all);
    procedure.processFrame(all);
    EXPECT_EQ(procedure.collectedTags(), 12);
    EXPECT_TRUE(procedure.canAdvance());
    EXPECT_EQ(info.last().at(0).toString(), "12 Tags Detected");
}

// A target whose tags span little of the picture and of the bed (a small
// one dragged into a corner of the bed) is refused though every quarter of
// it is seen: its mapping tilts freely over the rest of the bed. One that
// spans a little more is taken with a warning.
TEST(OverheadAlignCamera, ATargetSpanningLittleOfThePictureIsWarnedOrRefused)
{
    const struct {
        const char* what;
        std::vector<double> columns, rows;
        double tag;
        bool ready;
        QString shown; // the information line starts so
    } cases[] = {
        {"the default target over most of the bed", {60, 140, 240, 320}, {40, 140, 240}, 20.0, true,
         u"12 Tags Detected"_s},
        {"a target spanning 36 % of the bed", {130, 175, 220, 265}, {100, 150, 200}, 20.0, true,
         u"12 Tags Detected"_s},
        {"a smaller target in the middle", {150, 180, 210, 240}, {110, 140, 170}, 20.0, true,
         u"12 Tags Detected\nThe target's tags span only"_s},
        {"a small target in a corner of the bed", {12, 36, 60}, {12, 36, 60}, 18.0, false,
         u"9 Tags Detected\nNext needs a larger target"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SyntheticCameraScene scene{SyntheticLens::standard(), cv::Size2d(400, 300)};
        FeatureMap target;
        int id = 270;
        for (double y : c.rows) {
            for (double x : c.columns) {
                QList<QPointF> corners;
                for (const cv::Point2d& corner : scene.tagCornersMm({x, y}, c.tag))
                    corners.append(QPointF(corner.x, corner.y));
                target.insert(tagFeatureName(id), corners);
                scene.drawTag(id++, {x, y}, c.tag);
            }
        }
        const cv::Mat frame = overheadFrame(scene);

        AutoOverheadAlignCamera procedure;
        procedure.imageWidget()->show();
        QSignalSpy info(&procedure, &AlignCamera::infoChanged);
        procedure.init(nullptr);
        procedure.setTargetFeatures(target);
        procedure.setBedSize(QSizeF(400, 300));
        procedure.processFrame(frame);
        procedure.processFrame(frame);
        EXPECT_EQ(procedure.collectedTags(), int(c.columns.size() * c.rows.size()));
        EXPECT_EQ(procedure.matchedSpread().quartersCovered(), 4) << "every quarter is seen";
        EXPECT_EQ(procedure.canAdvance(), c.ready);
        const QString shown = info.last().at(0).toString();
        EXPECT_TRUE(shown.startsWith(c.shown)) << shown.toStdString();
        EXPECT_EQ(shown == u"12 Tags Detected"_s, c.shown == u"12 Tags Detected"_s) << shown.toStdString();
    }
}

TEST(OverheadAlignCamera, ClickedMarkersAtTheTrueCentresGiveTheProjection)
{
    const Bed bed;
    ManualOverheadAlignCamera procedure;
    BitmapInteractionWidget& view = *procedure.imageWidget();
    view.resize(1280, 960);
    view.show();
    procedure.init(nullptr);
    procedure.setTargetFeatures(bed.fiducialTarget);
    const cv::Mat frame = bed.frame();
    procedure.processFrame(frame);
    view.setZoom(1.0f); // one image pixel a widget pixel: a click lands within half a pixel
    view.updateTransform();
    for (const cv::Point2d& mm : fiducials) {
        const cv::Point2d px = bed.scene.bedToUndistortedPixel(mm);
        const QPoint at = view.viewTransform().map(QPointF(px.x, -px.y)).toPoint();
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, at);
    }
    ASSERT_EQ(procedure.fiducialMap().size(), 4);
    EXPECT_FALSE(procedure.canAdvance()) << "ready only once a frame gave the mapping";
    procedure.processFrame(frame);
    ASSERT_TRUE(procedure.canAdvance());
    procedure.advance();
    const std::shared_ptr<UserDeviceCameraAlignment> record = procedure.previewRecord();
    ASSERT_TRUE(record);
    const cv::Point2d topLeft = bed.scene.bedToUndistortedPixel(fiducials[0]);
    const cv::Point2d bottomRight = bed.scene.bedToUndistortedPixel(fiducials[2]);
    EXPECT_LT(worstProjectionError(*record, bed.scene, cv::Rect2d(topLeft, bottomRight)), 0.7);
    EXPECT_EQ(record->DetectedFeatures.size(), 4);
}

TEST(OverheadAlignCamera, AFailedFrameKeepsTheStepAndTheEarlierResult)
{
    const Bed bed;
    AutoOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.setTargetFeatures(bed.tagTarget);
    procedure.processFrame(bed.frame());
    ASSERT_TRUE(procedure.canAdvance());
    const cv::Mat before = procedure.result().clone();

    MessageCapture log;
    procedure.processFrame(cv::Mat(960, 1280, CV_32FC1, cv::Scalar(0.5)));
    EXPECT_TRUE(log.messages().join('\n').contains("AutoOverheadAlignCamera::processFrame cv::Exception:"));
    EXPECT_EQ(procedure.step(), 0);
    EXPECT_TRUE(procedure.canAdvance());
    EXPECT_EQ(cv::norm(procedure.result() - before), 0.0);
    // And the next good frame is handled again.
    procedure.processFrame(bed.frame());
    EXPECT_TRUE(procedure.canAdvance());

    // A hidden view handles no frame.
    AutoOverheadAlignCamera hidden;
    hidden.init(nullptr);
    hidden.setTargetFeatures(bed.tagTarget);
    hidden.processFrame(bed.frame());
    EXPECT_EQ(hidden.collectedTags(), 0);
}

TEST(OverheadAlignCamera, AnAbandonedProcedureGivesThePlayerItsAlignmentBack)
{
    CameraCap service;
    struct Case {
        const char* what;
        bool holdsFirst;
        int ending; // 0 destroyed uncommitted, 1 cancelled, 2 player released
    };
    const Case cases[] = {
        {"destroyed uncommitted", true, 0},
        {"cancelled", true, 1},
        {"no alignment before, destroyed", false, 0},
        {"released (committed)", true, 2},
    };
    for (const Case& c : cases) {
        auto player = std::make_shared<Vision::StreamPlayer>(service, nullptr);
        const auto first = alignmentNamed("A");
        if (c.holdsFirst)
            player->setAlignment(first, 2);
        {
            AutoOverheadAlignCamera procedure;
            procedure.init(player);
            const auto second = alignmentNamed("B");
            procedure.enterCommitDisplay(second);
            ASSERT_EQ(player->getCurrentAlignment(), second) << c.what;
            if (c.ending == 1)
                procedure.cancelAlignment();
            if (c.ending == 2) {
                EXPECT_EQ(procedure.releaseStreamPlayer(), player) << c.what;
            }
        }
        const std::shared_ptr<UserDeviceCameraAlignment> now = player->getCurrentAlignment();
        if (c.ending == 2) {
            ASSERT_TRUE(now) << c.what;
            EXPECT_EQ(now->AlignmentName, "B") << c.what << ": a committed preview stays";
        } else if (c.holdsFirst) {
            EXPECT_EQ(now, first) << c.what;
            EXPECT_EQ(player->alignmentKind(), 2) << c.what;
        } else {
            EXPECT_FALSE(now) << c.what;
        }
    }
}

// Tags that are not the target's count as detected but cannot be mapped
// (frames of something else while the camera settles); once the target's
// tags come, Next must be offered, though the count was enough before.
TEST(OverheadAlignCamera, TheAutomaticKindTellsWhenItsCollectionCanBeMapped)
{
    const Bed bed;
    SyntheticCameraScene other{SyntheticLens::standard(), cv::Size2d(400, 300)};
    for (const auto& [id, at] : zoneTags)
        other.drawTag(id + 100, at, tagMm);
    other.placeOverhead(cv::Point2d(200, 150), 650.0, 6.0);
    cv::Mat otherFrame;
    cv::undistort(other.render(), otherFrame, other.lens().cameraMatrix, other.lens().coefficients);

    AutoOverheadAlignCamera procedure;
    procedure.imageWidget()->show();
    procedure.init(nullptr);
    procedure.setTargetFeatures(bed.tagTarget);
    QList<bool> toldCanAdvance;
    QObject::connect(&procedure, &AlignCamera::stateChanged, &procedure,
                     [&] { toldCanAdvance.append(procedure.canAdvance()); });
    procedure.processFrame(otherFrame);
    procedure.processFrame(otherFrame);
    EXPECT_FALSE(procedure.canAdvance()) << "no tag of the target";
    const cv::Mat frame = bed.frame();
    for (int k = 0; k < 3; ++k)
        procedure.processFrame(frame);
    ASSERT_TRUE(procedure.canAdvance());
    ASSERT_FALSE(toldCanAdvance.isEmpty());
    EXPECT_TRUE(toldCanAdvance.last()) << "the last word was that it could not advance";
}
