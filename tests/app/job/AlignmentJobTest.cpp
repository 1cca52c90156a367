// The camera alignment targets run with fixed settings, and the window's
// own settings come back afterwards, whatever the job did.
#include "JobWindowFixture.h"
#include "app/messages/ModalDialogDriver.h"

#include "canvas/PreviewDialog.h"
#include "job/AlignmentJob.h"
#include "prefs/Preferences.h"

#include <QCheckBox>

namespace {

// The five preferences the targets are burned with, and the Cut Selected box.
struct JobOptions {
    bool optimizeCuts, allowReverse, reduceTravel, showLaserPosition, simpleMode, cutSelected;
    bool operator==(const JobOptions&) const = default;
};

std::ostream& operator<<(std::ostream& out, const JobOptions& o)
{
    return out << o.optimizeCuts << o.allowReverse << o.reduceTravel << o.showLaserPosition << o.simpleMode
               << o.cutSelected;
}

// Every one the other way round from what the targets need.
constexpr JobOptions userOptions{false, false, false, true, true, true};
constexpr JobOptions targetOptions{true, true, true, false, false, false};

} // namespace

class AlignmentJob : public JobWindowFixture
{
protected:
    JobOptions options()
    {
        return {prefs->Optimize_OptimizeCuts, prefs->Optimize_AllowReverse, prefs->Optimize_ReduceTravel,
                prefs->ShowLaserPosition,     prefs->SimpleMode,            form().cbCutSelected->isChecked()};
    }

    void setOptions(const JobOptions& o)
    {
        prefs->Optimize_OptimizeCuts = o.optimizeCuts;
        prefs->Optimize_AllowReverse = o.allowReverse;
        prefs->Optimize_ReduceTravel = o.reduceTravel;
        prefs->ShowLaserPosition = o.showLaserPosition;
        prefs->SimpleMode = o.simpleMode;
        form().cbCutSelected->setChecked(o.cutSelected);
    }

    AlignmentJobRequest alignmentTargets()
    {
        return {{addSquare(50.0f, 40.0f, 30.0f)}, Rect2(50.0f, 40.0f, 30.0f, 30.0f)};
    }

    JobRoad& road() { return windowParts(*window).jobPanel()->road(); }
};

TEST_F(AlignmentJob, ThePreviewSeesTheFixedSettingsAndTheUsersComeBack)
{
    connectGrbl();
    ASSERT_EQ(globalPreferences(), prefs.get());
    setOptions(userOptions);
    std::optional<JobOptions> during;
    ModalDialogDriver steps({ModalDialogDriver::on<PreviewDialog>("Close the preview", [&](PreviewDialog& preview) {
        during = options();
        preview.reject();
    })});
    EXPECT_FALSE(runAlignmentJob(road(), alignmentTargets(), JobRoad::Preview));
    EXPECT_TRUE(steps.finished()) << steps.pending().toStdString();
    EXPECT_EQ(during, targetOptions);
    EXPECT_EQ(options(), userOptions);
}

TEST_F(AlignmentJob, ARunStreamsTheTargetsAndRestoresTheSettings)
{
    connectGrbl();
    setOptions(userOptions);
    EXPECT_TRUE(runAlignmentJob(road(), alignmentTargets(), JobRoad::Run));
    EXPECT_GE(targets(received(8), true).size(), 4) << joinedLines(commands());
    EXPECT_EQ(options(), userOptions);
}

TEST_F(AlignmentJob, WithoutAMachineTheSettingsComeBackToo)
{
    setOptions(userOptions);
    EXPECT_FALSE(runAlignmentJob(road(), alignmentTargets(), JobRoad::Run));
    EXPECT_EQ(options(), userOptions);
    setOptions(targetOptions);
    EXPECT_FALSE(runAlignmentJob(road(), alignmentTargets(), JobRoad::Preview));
    EXPECT_EQ(options(), targetOptions);
}
