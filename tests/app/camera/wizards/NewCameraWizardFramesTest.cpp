#include "NewCameraWizardTestRig.h"
#include "Screenshots.h"
#include "StatusFrame.h"

#include "camera/wizards/NewCameraWizardPreview.h"
#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "frames/VisionFrameData.h"
#include "player/StreamPlayer.h"
#include "widgets/AspectQLabel.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

VisionFrame imageFrame()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 20));
    return VisionFrame(std::make_shared<VisionFrameData>(picture));
}

// Which pipeline serves a page, and its label.
struct Route {
    NewCameraWizard::Page page;
    enum { None, Image, Pixmap } pipeline;
    AspectQLabel* (NewCameraWizard::*label)() const;
};

// A new USB camera's wizard with no stream: the frames' jobs never answer,
// so a pipeline that took a frame stays busy until a status frame.
class NewCameraWizardFramesTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardFramesTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"NV12"_s, QSize(640, 360), 30)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        showWizard();
        wizard->createNewCamera(CameraUsb);
    }
    void goTo(NewCameraWizard::Page page)
    {
        wizard->setStartId(page);
        wizard->restart();
        ASSERT_EQ(wizard->currentId(), int(page));
    }
    void send(const VisionFrame& frame) { emit player->visionFrameReady(frame); }
    bool idle() const
    {
        return !wizard->imagePipeline().isBusy() && !wizard->pixmapPipeline().isBusy()
               && !wizard->imagePipeline().hasPending() && !wizard->pixmapPipeline().hasPending();
    }
    static QImage statusPicture(const AspectQLabel& label, const QString& text)
    {
        return NewCameraWizardPreview::statusPixmap(label.size(), label.devicePixelRatioF(), text).toImage();
    }
};

TEST_F(NewCameraWizardFramesTest, EachPageFeedsItsOwnLabelThroughItsPipeline)
{
    EXPECT_NE(wizard->editPreview(), nullptr) << "made with the wizard";
    EXPECT_EQ(wizard->lensPreview(), nullptr);
    EXPECT_EQ(wizard->alignmentPreview(), nullptr);
    const Route routes[] = {
        {NewCameraWizard::FindSourcePage, Route::Image, &NewCameraWizard::findSourcePreview},
        {NewCameraWizard::CalibrateLensPage, Route::Image, &NewCameraWizard::lensPreview},
        {NewCameraWizard::AlignWorkspacePage, Route::Pixmap, &NewCameraWizard::alignmentPreview},
        {NewCameraWizard::EditCameraPage, Route::Pixmap, &NewCameraWizard::editPreview},
        {NewCameraWizard::ChooseLensCalibrationPage, Route::None, nullptr},
        {NewCameraWizard::SelectMountTypePage, Route::None, nullptr},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.page);
        goTo(route.page);
        send(imageFrame());
        EXPECT_EQ(wizard->imagePipeline().isBusy(), route.pipeline == Route::Image);
        EXPECT_EQ(wizard->pixmapPipeline().isBusy(), route.pipeline == Route::Pixmap);
        if (route.label) {
            AspectQLabel* label = (wizard.get()->*route.label)();
            ASSERT_NE(label, nullptr) << "made on entering the page";
            send(imageFrame());
            EXPECT_TRUE((route.pipeline == Route::Image ? wizard->imagePipeline() : wizard->pixmapPipeline()).hasPending());
            // The status frame frees both pipelines and shows the state on the page's label.
            send(statusFrame(u"Connecting..."_s));
            EXPECT_TRUE(idle());
            EXPECT_EQ(label->pixmap().toImage(), statusPicture(*label, u"Connecting..."_s));
            if (route.page == NewCameraWizard::AlignWorkspacePage) {
                QTest::qWait(20); // laid out, the status redrawn at its size
                EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardAlignPreviewStatus"_s));
            }
        }
        send(statusFrame(u"Disconnected"_s));
        EXPECT_TRUE(idle());
    }
}

TEST_F(NewCameraWizardFramesTest, StatusFrameDuringAJobCancelsItAndIsRedrawnOnResize)
{
    goTo(NewCameraWizard::AlignWorkspacePage);
    send(imageFrame());
    const Cancellable running = wizard->pixmapPipeline().currentJob();
    ASSERT_TRUE(wizard->pixmapPipeline().isBusy());
    EXPECT_FALSE(running.isCancelled());
    send(statusFrame(u"Waiting for device..."_s));
    EXPECT_TRUE(running.isCancelled());
    EXPECT_TRUE(idle());
    AspectQLabel* label = wizard->alignmentPreview();
    label->resize(label->width() + 40, label->height() + 30);
    EXPECT_EQ(label->pixmap().toImage(), statusPicture(*label, u"Waiting for device..."_s)) << "at the new size";
}

TEST_F(NewCameraWizardFramesTest, SummaryPageAboutToOpenAStepShowsStatusButNoLivePicture)
{
    wizard->setStartAction(1);
    goTo(NewCameraWizard::EditCameraPage);
    send(imageFrame());
    EXPECT_TRUE(idle()) << "no job for the summary page";
    send(statusFrame(u"Connecting..."_s));
    EXPECT_EQ(wizard->editPreview()->pixmap().toImage(), statusPicture(*wizard->editPreview(), u"Connecting..."_s));
    wizard->setStartAction(0);
    send(imageFrame());
    EXPECT_TRUE(wizard->pixmapPipeline().isBusy());
}

TEST_F(NewCameraWizardFramesTest, FramesWithoutAPlayerAreDropped)
{
    // A wizard that made its own player hands it over and then ignores frames.
    NewCameraWizard own(nullptr, {}, rig.service);
    own.createNewCamera(CameraUsb);
    own.setStartId(NewCameraWizard::AlignWorkspacePage);
    own.restart();
    auto ownPlayer = own.takeStreamPlayer();
    ASSERT_NE(ownPlayer, nullptr);
    QMetaObject::invokeMethod(&own, "onVisionFrameReady", Q_ARG(VisionFrame, imageFrame()));
    EXPECT_FALSE(own.pixmapPipeline().isBusy());
}

TEST_F(NewCameraWizardFramesTest, LiveCameraIsShownAlignedOnTheSummaryPage)
{
    goTo(NewCameraWizard::EditCameraPage);
    player->cameraRecord()->setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    player->requestDeviceSource(u"usb-a"_s, u"Bench Cam Pro"_s, {}, {}, {}, CameraUsb);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; },
                                UsbCameraRig::waitMs));
    AspectQLabel* label = wizard->editPreview();
    const auto live = [&] {
        const QImage shown = label->pixmap().toImage();
        return !shown.isNull() && shown.pixelColor(shown.width() / 2, shown.height() / 3) != QColor(Qt::black);
    };
    EXPECT_TRUE(QTest::qWaitFor(live, UsbCameraRig::waitMs));
    EXPECT_FALSE(wizard->imagePipeline().isBusy()) << "the summary page is the pixmap pipeline's";
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardSummaryLive"_s));
}

} // namespace
