// Finishing the new-camera wizard (the selected alignment, the missing steps,
// the warnings), the reframe acknowledgement and the origin check through
// the window's job road.
#include "NewCameraWizardTestRig.h"

#include "CoreGui/laser/dsp/XorDspFixture.h"
#include "app/context/FakeAppContext.h"
#include "app/messages/MessageBoxDriver.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "job/JobRoad.h"
#include "job/JobSettings.h"
#include "player/StreamPlayer.h"

#include <QComboBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Box = MessageBoxDriver;

const QString noSource = u"Select valid camera source."_s;
const QString uncalibrated = u"Run/select valid lens calibration."_s;
const QString unaligned = u"Run/select valid camera to workspace alignment."_s;

std::shared_ptr<UserDeviceCameraCalibration> lens(const QString& name, const QString& cameraName = {})
{
    auto calibration = std::make_shared<UserDeviceCameraCalibration>();
    calibration->setCalibrationName(name);
    calibration->setCameraMatrix({800, 0, 0, 0, 800, 0, 640, 360, 1});
    calibration->setDistortionMatrix({0, 0, 0, 0, 0});
    if (!cameraName.isEmpty())
        calibration->setCameraName(cameraName);
    calibration->updateValid();
    return calibration;
}

std::shared_ptr<UserDeviceCameraAlignment> alignment(const QString& name, const QString& calibrationName)
{
    auto record = std::make_shared<UserDeviceCameraAlignment>();
    record->setAlignmentName(name);
    record->setCalibrationName(calibrationName);
    record->setMountType(MountOverhead);
    record->valid = true;
    return record;
}

class NewCameraWizardFinish : public NewCameraWizardRig
{
protected:
    NewCameraWizardFinish()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(1280, 720), 30)})
    {
    }

    // An overhead USB camera of the bench camera with these lists, the named
    // entries selected, shown in the (open) wizard's player.
    std::shared_ptr<UserDeviceCamera> useCamera(QList<std::shared_ptr<UserDeviceCameraCalibration>> calibrations,
                                                QList<std::shared_ptr<UserDeviceCameraAlignment>> alignments,
                                                const QString& calibration = {}, const QString& aligned = {})
    {
        // Shown first: the first page's entry forgets a new camera's device.
        if (!wizard->isVisible())
            showWizard();
        auto record = std::make_shared<UserDeviceCamera>();
        record->setCameraType(CameraUsb);
        record->setMountType(MountOverhead);
        record->setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
        record->LensCalibrations = std::move(calibrations);
        record->ImageAlignments = std::move(alignments);
        record->setSelectedCalibrationName(calibration);
        record->setSelectedAlignmentName(aligned);
        player->setCamera(record);
        player->loadFromCamera(record.get());
        return record;
    }

    // Accepts the wizard, answering its boxes with the actions; boxes beyond
    // them are closed and counted.
    QList<Box::SeenBox> finish(QList<Box::Action> answers)
    {
        answers << Box::close() << Box::close() << Box::close();
        Box boxes(answers);
        wizard->done(QDialog::Accepted);
        return boxes.seen();
    }

    bool closedAccepted() const { return !wizard->isVisible() && wizard->result() == QDialog::Accepted; }
};

TEST_F(NewCameraWizardFinish, AnInvalidAlignmentIsTheOnlyQuestionAndYesDropsIt)
{
    struct Case {
        const char* what;
        Box::Action answer;
        bool closes;
    };
    // Return presses the default button, No; so does Escape.
    for (const Case& c : {Case{"Yes", Box::clickButton(u"Yes"_s), true}, Case{"Return", Box::key(Qt::Key_Return), false},
                          Case{"Escape", Box::key(Qt::Key_Escape), false}}) {
        SCOPED_TRACE(c.what);
        // An alignment made with a calibration that is gone (its name carries markup).
        useCamera({lens(u"Lens A"_s)}, {alignment(u"Bed"_s, u"<Old> lens"_s)}, u"Lens A"_s, u"Bed"_s);
        ASSERT_EQ(player->selectedAlignmentIndex(), 1);
        ASSERT_EQ(player->alignmentStatus(), 2);

        const QList<Box::SeenBox> seen = finish({c.answer});
        ASSERT_EQ(seen.size(), 1) << "the missing source and alignment are not asked about as well";
        EXPECT_EQ(seen[0].title, u"Invalid Alignment"_s);
        EXPECT_EQ(seen[0].text, u"The selected alignment cannot be used:<br/><br/><b>Error: Aligned with '&lt;Old&gt; "
                                "lens' calibration</b><br/><br/>Click Yes to reset alignment to 'No Alignment' and "
                                "close the wizard."_s);
        EXPECT_EQ(seen[0].buttons, (QStringList{u"Yes"_s, u"No"_s}));
        EXPECT_GE(seen[0].width, 500);
        EXPECT_EQ(closedAccepted(), c.closes);
        EXPECT_EQ(wizard->isVisible(), !c.closes);
        EXPECT_EQ(player->selectedAlignmentIndex(), c.closes ? 0 : 1);
    }
}

TEST_F(NewCameraWizardFinish, OpenStepsAreListedAndNoKeepsTheWizardOpen)
{
    useCamera({}, {});
    const QList<Box::SeenBox> seen = finish({Box::key(Qt::Key_Return)});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, u"Camera Setup Incomplete"_s);
    EXPECT_EQ(seen[0].text, u"Camera Setup Incomplete. Are you sure you wish to close? You still need to:<ul><li>%1</li>"
                            "<li>%2</li><li>%3</li></ul>"_s.arg(noSource, uncalibrated, unaligned));
    EXPECT_EQ(seen[0].buttons, (QStringList{u"Yes"_s, u"No"_s}));
    EXPECT_TRUE(wizard->isVisible());

    const QList<Box::SeenBox> again = finish({Box::clickButton(u"Yes"_s)});
    ASSERT_EQ(again.size(), 1) << "no warnings follow";
    EXPECT_TRUE(closedAccepted());
}

TEST_F(NewCameraWizardFinish, PendingStepsKeepOnlyTheAskedKinds)
{
    useCamera({}, {});
    struct Case {
        bool source, calibration, aligned;
        QStringList steps;
    };
    for (const Case& c : {Case{true, true, true, {noSource, uncalibrated, unaligned}}, Case{false, false, false, {}},
                          Case{false, true, false, {uncalibrated}}, Case{true, false, true, {noSource, unaligned}}}) {
        SCOPED_TRACE(c.steps.join(u", "_s).toStdString());
        EXPECT_EQ(wizard->pendingSetupSteps(c.source, c.calibration, c.aligned), c.steps);
    }
}

TEST_F(NewCameraWizardFinish, WarningsAreAskedAfterTheOpenStepsWithContinueAndCancel)
{
    // A calibration made with another camera: a warning, with the camera's name escaped.
    useCamera({lens(u"Lens A"_s, u"Cam <2>"_s)}, {}, u"Lens A"_s);
    const QString warnings =
        u"The selected calibration or alignment has warnings:<ul><li>Warning: Calibrated for Cam &lt;2&gt;</li></ul>"
        "Do you want to continue anyway?"_s;

    QList<Box::SeenBox> seen = finish({Box::clickButton(u"Yes"_s), Box::key(Qt::Key_Escape)});
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].title, u"Camera Setup Incomplete"_s);
    EXPECT_TRUE(seen[0].text.endsWith(u"<ul><li>%1</li><li>%2</li></ul>"_s.arg(noSource, unaligned))) << seen[0].text.toStdString();
    EXPECT_EQ(seen[1].title, u"Validation Warnings"_s);
    EXPECT_EQ(seen[1].text, warnings);
    EXPECT_EQ(seen[1].buttons, (QStringList{u"Continue"_s, u"Cancel"_s}));
    EXPECT_TRUE(wizard->isVisible()) << "Cancel keeps the wizard open";

    seen = finish({Box::clickButton(u"Yes"_s), Box::clickButton(u"Continue"_s)});
    EXPECT_EQ(seen.size(), 2);
    EXPECT_TRUE(closedAccepted());
}

TEST_F(NewCameraWizardFinish, OtherResultsCloseAtOnce)
{
    useCamera({}, {});
    Box boxes({Box::close()});
    wizard->done(QDialog::Rejected);
    EXPECT_TRUE(boxes.seen().isEmpty());
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_EQ(wizard->result(), int(QDialog::Rejected));
}

TEST_F(NewCameraWizardFinish, SaveAndExitSkipsTheChecksOnce)
{
    useCamera({}, {});
    wizard->skipFinishChecksOnce = true;
    EXPECT_TRUE(finish({}).isEmpty());
    EXPECT_TRUE(closedAccepted());
    EXPECT_FALSE(wizard->skipFinishChecksOnce);

    showWizard();
    const QList<Box::SeenBox> seen = finish({Box::key(Qt::Key_Escape)});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].title, u"Camera Setup Incomplete"_s);
    EXPECT_TRUE(wizard->isVisible());
}

TEST_F(NewCameraWizardFinish, ReframeAsksOnceAndRemovesTheCalibrationsAlignments)
{
    const auto names = [](const UserDeviceCamera& record) {
        QStringList list;
        for (const auto& a : record.ImageAlignments)
            list.append(a->AlignmentName);
        return list;
    };
    useCamera({lens(u"Lens A"_s)}, {}, u"Lens A"_s);
    {
        Box boxes({Box::close()});
        EXPECT_TRUE(wizard->acknowledgReframe(u"Lens A"_s)) << "nothing to lose";
        EXPECT_TRUE(boxes.seen().isEmpty());
    }

    auto record = useCamera({lens(u"Lens A"_s), lens(u"Lens B"_s)},
                            {alignment(u"A1"_s, u"Lens A"_s), alignment(u"B1"_s, u"Lens B"_s),
                             alignment(u"A2"_s, u"Lens A"_s)},
                            u"Lens A"_s, u"A1"_s);
    {
        Box boxes({Box::clickButton(u"No"_s), Box::close()});
        EXPECT_FALSE(wizard->acknowledgReframe(u"Lens A"_s));
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, u"Reframe Calibration"_s);
        EXPECT_TRUE(boxes.seen()[0].text.contains(
            u"Changing the framing of 'Lens A' will invalidate any alignments tied to it. Those alignments will be "
            "removed. Continue?"_s));
        EXPECT_EQ(boxes.seen()[0].buttons, (QStringList{u"Yes"_s, u"No"_s}));
        EXPECT_EQ(names(*record), (QStringList{u"A1"_s, u"B1"_s, u"A2"_s})) << "No removes nothing";
        EXPECT_EQ(player->selectedAlignmentIndex(), 1);
    }
    {
        Box boxes({Box::clickButton(u"Yes"_s), Box::close()});
        EXPECT_TRUE(wizard->acknowledgReframe(u"Lens A"_s));
        EXPECT_EQ(boxes.seen().size(), 1) << "No did not count as asked";
        EXPECT_EQ(names(*record), QStringList{u"B1"_s});
        EXPECT_EQ(player->alignments().size(), 2);
        EXPECT_EQ(player->selectedAlignmentIndex(), 0);
        EXPECT_EQ(player->selectedCalibrationName(), u"Lens A"_s);
    }
    record->ImageAlignments.append(alignment(u"A3"_s, u"Lens A"_s));
    player->loadFromCamera(record.get());
    {
        Box boxes({Box::close(), Box::close()});
        EXPECT_TRUE(wizard->acknowledgReframe(u"Lens A"_s));
        EXPECT_TRUE(wizard->acknowledgReframe(u"Lens B"_s));
        EXPECT_TRUE(boxes.seen().isEmpty()) << "asked once per wizard";
        EXPECT_TRUE(names(*record).isEmpty());
    }
}

TEST_F(NewCameraWizardFinish, SummaryPageFinishRunsTheChecks)
{
    useCamera({}, {});
    wizard->setStartId(NewCameraWizard::EditCameraPage);
    wizard->restart();
    Box boxes({Box::key(Qt::Key_Escape), Box::close()});
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(boxes.seen().size(), 1);
    EXPECT_EQ(boxes.seen()[0].title, u"Camera Setup Incomplete"_s);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::EditCameraPage));
}

// The wizard reads the Start From mode of the road it was handed and the
// driver of the road's window; without a road there is no window to ask.
TEST_F(NewCameraWizardFinish, OriginCheckUsesTheWindowsJobRoad)
{
    {
        Box boxes({Box::close()});
        EXPECT_TRUE(wizard->checkOriginForAlignment());
        EXPECT_TRUE(boxes.seen().isEmpty());
    }
    XorDspOverUdp<Protocol_Trocen> trocen(FakeXorDspController::Personality::Trocen);
    FakeAppContext context(SessionState::Own);
    context.machineSession.setOwnDriver(&trocen.driver);
    QComboBox startFrom;
    startFrom.addItem(u"Current Position"_s, int(JobSettings::CurrentPosition));
    startFrom.addItem(u"Controller Setting"_s, int(JobSettings::ControllerSetting));
    JobRoad::Widgets widgets;
    widgets.startFrom = &startFrom;
    JobRoad road(context, widgets);
    wizard->setJobRoad(&road);

    struct Step {
        int item;
        qint32 reg; // 0x00 soft origin, 0x02 user origin
        bool passes;
        QString box;
    };
    for (const Step& s : {Step{0, 0x00, false, u"Cannot Align Camera"_s}, Step{1, 0x02, false, u"Set Controller Origin Mode"_s},
                          Step{1, 0x00, true, {}}}) {
        SCOPED_TRACE(s.item);
        startFrom.setCurrentIndex(s.item);
        trocen.fake.setRegister(FakeXorDspController::kOriginMode, s.reg);
        Box boxes({Box::close(), Box::close()});
        EXPECT_EQ(wizard->checkOriginForAlignment(), s.passes);
        ASSERT_EQ(boxes.seen().size(), s.box.isEmpty() ? 0 : 1);
        if (!s.box.isEmpty()) {
            EXPECT_EQ(boxes.seen()[0].title, s.box);
            EXPECT_EQ(boxes.seen()[0].parent, wizard.get());
        }
    }
    wizard->setJobRoad(nullptr);
    context.machineSession.setOwnDriver(nullptr);
}

} // namespace
