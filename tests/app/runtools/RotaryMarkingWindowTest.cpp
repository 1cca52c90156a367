// The window's Start on a galvo marker in rotary mode hands the built job to
// "Rotary Marking" instead of generating it.
#include "RotaryRunnerFixture.h"
#include "NextModalDialog.h"
#include "app/messages/MessageBoxDriver.h"

#include <QDialogButtonBox>

class RotaryMarkingWindow : public RotaryRunnerFixture
{
protected:
    void SetUp() override
    {
        RotaryRunnerFixture::SetUp();
        marker.device.Settings.insert("rotaryMode", true);
        layerSettings()[0]->priority = 0; // in use, as the layer list numbers it
        addSquare(50, 50, 10);
    }
};

TEST_F(RotaryMarkingWindow, StartOpensTheRunnerWhichMarksTheJobItself)
{
    QString title;
    bool modal = false;
    bool nothingSent = false;
    onNextModalDialog<RotaryRunner_Galvo>([&](RotaryRunner_Galvo& dialog) {
        title = dialog.windowTitle();
        modal = dialog.isModal();
        nothingSent = marker.calls.isEmpty();
        QTest::mouseClick(dialog.findChild<QPushButton*>("pbStart"), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return !dialog.isRunning() && marker.count("SignalMarkDone") > 0; }, 5000))
            ADD_FAILURE() << "the run did not end: " << marker.ops().join(' ').toStdString();
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Close), Qt::LeftButton);
    });
    MessageBoxDriver boxes({MessageBoxDriver::close(), MessageBoxDriver::close()});
    QTest::mouseClick(form().pbStart, Qt::LeftButton);
    for (const auto& box : boxes.seen())
        ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
    EXPECT_EQ(title, "Rotary Marking");
    EXPECT_TRUE(modal);
    EXPECT_TRUE(nothingSent) << "the road sends nothing itself";
    EXPECT_EQ(marker.count("GenerateCuts"), 0);
    EXPECT_GE(marker.count("OutputCuts"), 2) << "the slice and the closing job";
    EXPECT_EQ(marker.count("SignalMarkDone"), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(appStartupRecord().multiPartRun);
}
