#include "camera/wizards/NewCameraWizardPreview.h"
#include "StatusFrame.h"

#include "frames/VisionFrameData.h"
#include "widgets/AspectQLabel.h"

#include <QImage>
#include <QObject>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Jobs that finish only when the test says so.
struct HeldJobs {
    struct Held {
        VisionFrame frame;
        NewCameraWizardPreview::Completion done;
        Cancellable cancel;
    };
    std::vector<Held> started;
    NewCameraWizardPreview::Job job()
    {
        return [this](const VisionFrame& frame, NewCameraWizardPreview::Completion done) {
            Cancellable cancel;
            started.push_back({frame, std::move(done), cancel});
            return cancel;
        };
    }
    // As the image pipeline's jobs answer, or the pixmap pipeline's.
    enum class Answer { Image, Pixmap };
    Answer answer = Answer::Image;
    void finish(size_t k, QColor colour)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        if (answer == Answer::Image)
            started[k].done(picture);
        else
            started[k].done(QPixmap::fromImage(picture));
    }
};

VisionFrame imageFrame(int tag)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(tag, 0, 0));
    return VisionFrame(std::make_shared<VisionFrameData>(picture));
}

class NewCameraWizardPreviewTest : public ::testing::Test
{
protected:
    NewCameraWizardPreviewTest()
    {
        label.resize(200, 150);
        label.show();
    }
    QObject owner;
    AspectQLabel label;
    NewCameraWizardPreview preview{&owner};
    HeldJobs jobs;
};

TEST_F(NewCameraWizardPreviewTest, OneJobRunsAndOnlyTheNewestFrameWaits)
{
    for (const HeldJobs::Answer answer : {HeldJobs::Answer::Image, HeldJobs::Answer::Pixmap}) {
        SCOPED_TRACE(answer == HeldJobs::Answer::Image ? "image pipeline" : "pixmap pipeline");
        HeldJobs held;
        held.answer = answer;
        NewCameraWizardPreview pipeline{&owner};
        label.clear();
        const VisionFrame first = imageFrame(1), second = imageFrame(2), third = imageFrame(3);
        pipeline.feed(first, &label, held.job());
        pipeline.feed(second, &label, held.job());
        EXPECT_TRUE(pipeline.hasPending()) << "the second frame waits";
        pipeline.feed(third, &label, held.job());
        ASSERT_EQ(held.started.size(), 1u) << "one job in flight";
        EXPECT_TRUE(pipeline.isBusy());

        held.finish(0, Qt::green);
        ASSERT_EQ(held.started.size(), 2u);
        EXPECT_EQ(held.started[1].frame, third) << "the second frame was replaced";
        EXPECT_FALSE(pipeline.hasPending());
        EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
        // The result is scaled to the label's size.
        EXPECT_EQ(label.pixmap().width(), 200);

        held.finish(1, Qt::blue);
        EXPECT_EQ(held.started.size(), 2u) << "idle afterwards";
        EXPECT_FALSE(pipeline.isBusy());
        EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

        // Idle until the next frame, which starts at once.
        pipeline.feed(imageFrame(4), &label, held.job());
        EXPECT_EQ(held.started.size(), 3u);
    }
}

TEST_F(NewCameraWizardPreviewTest, WaitingFrameGoesToThePendingHandlerToBeRoutedAfresh)
{
    std::vector<VisionFrame> routed;
    preview.setPendingHandler([&](const VisionFrame& frame) { routed.push_back(frame); });
    const VisionFrame second = imageFrame(2);
    preview.feed(imageFrame(1), &label, jobs.job());
    preview.feed(second, &label, jobs.job());
    jobs.finish(0, Qt::green);
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0], second);
    EXPECT_EQ(jobs.started.size(), 1u) << "the handler decides where it goes";
    EXPECT_FALSE(preview.hasPending());
    EXPECT_FALSE(preview.isBusy());
}

TEST_F(NewCameraWizardPreviewTest, NullResultLeavesTheLabelAsItWasAndFreesThePipeline)
{
    preview.feed(imageFrame(1), &label, jobs.job());
    jobs.finish(0, Qt::green);
    preview.feed(imageFrame(2), &label, jobs.job());
    preview.feed(imageFrame(3), &label, jobs.job());
    jobs.started[1].done(QPixmap());
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    EXPECT_EQ(jobs.started.size(), 3u) << "the waiting frame still runs";
}

TEST_F(NewCameraWizardPreviewTest, StatusFrameCancelsTheJobAndShowsItsTextAtTheLabelsSize)
{
    preview.feed(imageFrame(1), &label, jobs.job());
    preview.feed(imageFrame(2), &label, jobs.job());
    preview.feed(statusFrame(u"Connecting"_s), &label, jobs.job());
    EXPECT_TRUE(jobs.started[0].cancel.isCancelled());
    EXPECT_FALSE(preview.isBusy());
    EXPECT_FALSE(preview.hasPending());
    const QImage shown = label.pixmap().toImage();
    EXPECT_EQ(shown.size(), label.size() * label.devicePixelRatioF());
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(shown, NewCameraWizardPreview::statusPixmap(label.size(), label.devicePixelRatioF(), u"Connecting"_s).toImage());

    // The cancelled job's late result is dropped; the status stays.
    jobs.finish(0, Qt::green);
    EXPECT_EQ(label.pixmap().toImage().pixelColor(1, 1), QColor(Qt::black));
    EXPECT_EQ(jobs.started.size(), 1u);

    label.resize(300, 100);
    EXPECT_EQ(label.pixmap().size(), QSize(300, 100) * label.devicePixelRatioF()) << "redrawn on resize";
}

TEST_F(NewCameraWizardPreviewTest, CompletionAfterTheOwnerIsGoneDoesNothing)
{
    auto gone = std::make_unique<QObject>();
    auto* held = new NewCameraWizardPreview(gone.get());
    held->feed(imageFrame(1), &label, jobs.job());
    gone.reset();
    delete held;
    jobs.finish(0, Qt::green); // the guard sees no owner (ASan watches)
    EXPECT_TRUE(label.pixmap().isNull());
}

} // namespace
