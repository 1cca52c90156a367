#include "camera/wizards/NewCameraWizardPreview.h"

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
    void finish(size_t k, QColor colour)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(colour);
        started[k].done(picture);
    }
};

VisionFrame imageFrame(int tag)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(tag, 0, 0));
    return VisionFrame(std::make_shared<VisionFrameData>(picture));
}

VisionFrame statusFrame(const QString& text)
{
    auto data = std::make_shared<VisionFrameData>(QImage(8, 8, QImage::Format_RGB32));
    data->placeholder = true;
    data->text = text;
    return VisionFrame(data);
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
    const VisionFrame first = imageFrame(1), second = imageFrame(2), third = imageFrame(3);
    preview.feed(first, &label, jobs.job());
    preview.feed(second, &label, jobs.job());
    EXPECT_TRUE(preview.hasPending());
    preview.feed(third, &label, jobs.job());
    ASSERT_EQ(jobs.started.size(), 1u) << "one job in flight";

    jobs.finish(0, Qt::green);
    ASSERT_EQ(jobs.started.size(), 2u);
    EXPECT_EQ(jobs.started[1].frame, third) << "the second frame was replaced";
    EXPECT_FALSE(preview.hasPending());
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::green));
    // The result is scaled to the label's size.
    EXPECT_EQ(label.pixmap().width(), 200);

    jobs.finish(1, Qt::blue);
    EXPECT_EQ(jobs.started.size(), 2u) << "idle afterwards";
    EXPECT_FALSE(preview.isBusy());
    EXPECT_EQ(label.pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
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
