#include "messages/ProgressDialogReporter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <thread>

namespace {

// The window that is active while the work runs, as the main window would be.
class ActiveWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QMainWindow window;
};

QProgressDialog* dialogOf(const ProgressReporter& progress)
{
    return static_cast<const ProgressDialogReporter&>(progress).dialog();
}

} // namespace

using ProgressDialogReporterTest = ActiveWindow;

TEST_F(ProgressDialogReporterTest, LongWorkShowsAWindowModalDialogOverTheActiveWindow)
{
    const auto progress = createProgressDialogReporter({QStringLiteral("Comparing shapes..."), true});
    ASSERT_NE(progress, nullptr);
    QProgressDialog* dialog = dialogOf(*progress);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->labelText(), "Comparing shapes...");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);

    // Nearly done at each report, so only the time spent decides.
    progress->setRange(0, 100);
    progress->report(0);
    progress->report(98);
    EXPECT_FALSE(dialog->isVisible()); // within the minimum duration
    QTest::qSleep(ProgressDialogReporter::minimumDurationMs + 100); // busy, no events
    progress->report(99);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(progress->value(), 99);
    progress->setLabel(QStringLiteral("Still comparing"));
    EXPECT_EQ(dialog->labelText(), "Still comparing");
}

TEST_F(ProgressDialogReporterTest, CancelButtonOnlyForCancellableWorkAndItsClickCancels)
{
    const auto fixed = createProgressDialogReporter({QStringLiteral("Computing"), false});
    EXPECT_EQ(dialogOf(*fixed)->findChild<QPushButton*>(), nullptr);
    EXPECT_FALSE(fixed->cancelled());

    const auto progress = createProgressDialogReporter({QStringLiteral("Joining"), true});
    QProgressDialog* dialog = dialogOf(*progress);
    progress->setRange(0, 100);
    progress->report(0);
    dialog->show(); // as after the minimum duration
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* cancel = dialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(progress->cancelled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(progress->cancelled());
}

TEST_F(ProgressDialogReporterTest, ClosedWindowLeavesAQuietReporter)
{
    auto owner = std::make_unique<QMainWindow>();
    const auto progress = std::make_unique<ProgressDialogReporter>(ProgressRequest{QStringLiteral("Joining"), true},
                                                                   owner.get());
    owner.reset(); // deletes the dialog with it
    EXPECT_EQ(progress->dialog(), nullptr);
    progress->setRange(0, 10);
    progress->report(4);
    progress->setLabel(QStringLiteral("Gone"));
    EXPECT_EQ(progress->value(), 4);
    EXPECT_FALSE(progress->cancelled());
}

TEST_F(ProgressDialogReporterTest, OtherThreadsGetTheSilentReporter)
{
    setProgressFactory(createProgressDialogReporter);
    const auto onGuiThread = createProgress({QStringLiteral("Joining"), true});
    EXPECT_NE(dynamic_cast<ProgressDialogReporter*>(onGuiThread.get()), nullptr);
    bool dialogOnWorker = true;
    std::thread worker([&] {
        const auto progress = createProgress({QStringLiteral("Joining"), true});
        dialogOnWorker = dynamic_cast<ProgressDialogReporter*>(progress.get()) != nullptr;
        progress->report(3);
    });
    worker.join();
    setProgressFactory({});
    EXPECT_FALSE(dialogOnWorker);
}
