#include "EventRecorder.h"
#include "base/LaserEvent.h"
#include "laser/framework/DriverUtilities.h"
#include "laser/framework/TargetFileNameQuestion.h"

#include <gtest/gtest.h>

namespace {
// Installs a handler for the test's life and takes it away afterwards.
struct FileNameAnswer {
    explicit FileNameAnswer(TargetFileNameHandler handler) { setTargetFileNameHandler(std::move(handler)); }
    ~FileNameAnswer() { setTargetFileNameHandler({}); }
};
} // namespace

TEST(DriverUtilities, TargetFileNameStoresOnlyWhatOkReturns)
{
    QString name = QStringLiteral("a-very-long-job-name");
    bool overwrite = false;
    EXPECT_FALSE(askTargetFileName(nullptr, "T", "P", 8, name, overwrite, true)) << "no dialog: Cancel";
    EXPECT_EQ(name, "a-very-long-job-name");

    TargetFileNameRequest shown;
    {
        FileNameAnswer cancel([&](Protocol*, TargetFileNameRequest& request) {
            shown = request;
            request.name = "changed";
            return false;
        });
        EXPECT_FALSE(askTargetFileName(nullptr, "Title", "Prompt", 8, name, overwrite, true));
    }
    EXPECT_EQ(name, "a-very-long-job-name");
    EXPECT_FALSE(overwrite);
    EXPECT_EQ(shown.name, "a-very-l") << "the dialog shows the name cut to the length";
    EXPECT_EQ(shown.title, "Title");
    EXPECT_TRUE(shown.canOverwrite);

    FileNameAnswer ok([](Protocol*, TargetFileNameRequest& request) {
        request.name = "JOB1";
        request.overwrite = true;
        return true;
    });
    EXPECT_TRUE(askTargetFileName(nullptr, "T", "P", 8, name, overwrite, true));
    EXPECT_EQ(name, "JOB1");
    EXPECT_TRUE(overwrite);
}

TEST(DriverUtilities, DriverMessageAnswersNoWithoutAHandler)
{
    EXPECT_FALSE(showDriverMessage(nullptr, "T", "Continue?", true, true));
    QStringList asked;
    setDriverMessageHandler([&](Protocol*, const QString& title, const QString& text, bool askYesNo, bool defaultYes) {
        asked << title << text << QString::number(askYesNo) << QString::number(defaultYes);
        return true;
    });
    EXPECT_TRUE(showDriverMessage(nullptr, "T", "Continue?", true, false));
    setDriverMessageHandler({});
    EXPECT_EQ(asked, QStringList({"T", "Continue?", "1", "0"}));
}

TEST(DriverUtilities, FailedTransferSoundFollowsThePreference)
{
    EventRecorder recorder;
    playFailedTransferSound();
    setFailedTransferSoundEnabled(false);
    playFailedTransferSound();
    setFailedTransferSoundEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.codes(), QVector<int>{LE_DeviceSound});
}

TEST(DriverUtilities, NearlyEqualUsesTheWritersTolerance)
{
    EXPECT_TRUE(nearlyEqual(1.0f, 1.002f));
    EXPECT_TRUE(nearlyEqual(-3.0f, -3.0024f));
    EXPECT_FALSE(nearlyEqual(1.0f, 1.003f));
    EXPECT_FALSE(nearlyEqual(0.0f, 0.01f));
}

namespace {
struct Worker {
    int stops = 0;
    void stop() { ++stops; }
};
struct Owner {
    Worker* w = nullptr;
    Worker* worker() const { return w; }
};
} // namespace

TEST(DriverUtilities, StopWorkerCallsOnlyAnExistingWorker)
{
    Owner none;
    stopWorker(none);
    Worker worker;
    Owner owner{&worker};
    stopWorker(owner);
    EXPECT_EQ(worker.stops, 1);
}
