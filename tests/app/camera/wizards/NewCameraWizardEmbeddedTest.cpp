// The lens calibration and the alignment embedded in the new-camera wizard,
// driven through the wizard's own Back, Next and Skip, offscreen.
#include "NewCameraWizardTestRig.h"

#include "app/context/FakeAppContext.h"
#include "app/messages/MessageBoxDriver.h"
#include "ui_MultiCameraAlignmentWizard.h"

#include "camera/alignment/AlignCamera.h"
#include "camera/wizards/CameraCalibrationWizard.h"
#include "camera/wizards/MultiCameraAlignmentWizard.h"

#include "device/CameraReproject.h"
#include "job/JobRoad.h"
#include "job/JobSettings.h"
#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"
#include "device/UserDeviceCameraAlignment.h"
#include "device/UserDeviceCameraCalibration.h"
#include "player/StreamPlayer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QKeySequence>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Align = MultiCameraAlignmentWizard;
constexpr int waitMs = 5000;

// How a test presses a wizard button.
enum class Press { Click, Space, Mnemonic, Return };

const char* pressName(Press how)
{
    switch (how) {
    case Press::Click:
        return "click";
    case Press::Space:
        return "Space";
    case Press::Mnemonic:
        return "mnemonic";
    case Press::Return:
        return "Return";
    }
    return "";
}

std::shared_ptr<UserDeviceCameraAlignment> alignmentFor(int mount, const QString& name)
{
    auto alignment = std::make_shared<UserDeviceCameraAlignment>();
    alignment->setMountType(mount);
    alignment->setAlignmentName(name);
    alignment->valid = true;
    return alignment;
}

// The wizard as the window opens it, with its context and (no) job road.
class EmbeddedWizards : public NewCameraWizardRig
{
protected:
    EmbeddedWizards()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(1280, 720), 30)})
    {
    }
    void SetUp() override
    {
        NewCameraWizardRig::SetUp();
        device.Width = 600.0f;
        device.Height = 400.0f;
        context.device = &device;
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service, context, TestPatternRoad{});
    }
    void TearDown() override
    {
        wizard.reset(); // before the context it uses
        NewCameraWizardRig::TearDown();
    }

    CameraCalibrationWizard& calibration() const { return *wizard->embeddedCalibration(); }
    Align& alignment() const { return *wizard->embeddedAlignment(); }
    QAbstractButton* back() const { return wizard->button(QWizard::BackButton); }
    QAbstractButton* next() const { return wizard->button(QWizard::NextButton); }
    QAbstractButton* skip() const { return wizard->button(QWizard::CustomButton1); }
    int page() const { return wizard->currentId(); }
    bool reaches(int id) const
    {
        return QTest::qWaitFor([&] { return wizard->currentId() == id; }, waitMs);
    }

    // A shown wizard with a new USB camera, restarted on page start.
    void startOn(int start)
    {
        if (!wizard->isVisible())
            showWizard();
        if (!player->cameraRecord())
            wizard->createNewCamera(CameraUsb);
        wizard->setStartId(start);
        wizard->restart();
        ASSERT_EQ(page(), start);
    }
    // The camera's one lens calibration, "Old Lens", selected.
    void giveCalibration()
    {
        auto lens = std::make_shared<UserDeviceCameraCalibration>();
        lens->setCalibrationName(u"Old Lens"_s);
        lens->setCameraSize(QSize(1280, 720));
        lens->setCameraMatrix({900, 0, 0, 0, 905, 0, 640, 360, 1});
        lens->setDistortionMatrix({-0.2, 0.05, 0, 0, 0});
        lens->updateValid();
        const auto& record = player->cameraRecord();
        record->LensCalibrations = {lens};
        record->setSelectedCalibrationName(u"Old Lens"_s);
        player->loadFromCamera(record.get());
    }
    // Page 8 opened from the lens choice page, as its button does.
    void openCalibration()
    {
        startOn(NewCameraWizard::ChooseLensCalibrationPage);
        giveCalibration();
        ASSERT_TRUE(wizard->startCalibrationWizard(NewCameraWizard::ChooseLensCalibrationPage,
                                                   NewCameraWizard::SelectMountTypePage));
        wizard->setCurrentId(NewCameraWizard::CalibrateWithWizardPage);
        ASSERT_EQ(page(), int(NewCameraWizard::CalibrateWithWizardPage));
        ASSERT_EQ(calibration().step(), 0);
    }
    // The calibration moved on by itself (no captures: no fits; on step 2
    // the camera's previous lens is chosen).
    void advanceCalibrationTo(int step)
    {
        const auto chooseOriginal = [&] {
            if (calibration().step() == 2)
                calibration().findChild<QRadioButton*>(u"rbOriginal"_s)->click();
        };
        while (calibration().step() < step) {
            chooseOriginal();
            calibration().goNext();
        }
        chooseOriginal();
        ASSERT_EQ(calibration().step(), step);
    }
    // Page 9 opened by the mount page's Next (the camera has no alignment).
    void openAlignment()
    {
        startOn(NewCameraWizard::SelectMountTypePage);
        QTest::mouseClick(next(), Qt::LeftButton);
        ASSERT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
        ASSERT_EQ(alignment().state, int(Align::BeforeYouBegin));
    }
    // The alignment at state, in the mode, with a procedure from state 2 on.
    void putAlignmentAt(int state, bool automatic)
    {
        alignment().automaticMode = automatic;
        alignment().releaseProcedure();
        if (state >= Align::ManualIntro)
            alignment().createProcedure();
        alignment().state = state;
        alignment().showState();
    }

    void press(QAbstractButton* button, Press how)
    {
        ASSERT_TRUE(button->isVisible());
        switch (how) {
        case Press::Click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Press::Space:
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Space);
            break;
        case Press::Mnemonic: {
            wizard->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
            const QString text = button->text();
            const qsizetype at = text.indexOf(u'&');
            ASSERT_GE(at, 0) << text.toStdString() << " has no mnemonic";
            const auto key = Qt::Key(QKeySequence(text.mid(at + 1, 1).toUpper())[0].key());
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            QTest::keyClick(wizard.get(), key, Qt::AltModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !clicked.isEmpty(); }, waitMs)); // an animated click
            break;
        }
        case Press::Return: {
            auto* push = qobject_cast<QPushButton*>(button);
            ASSERT_TRUE(push && push->isDefault()) << "Return presses the default button";
            QTest::keyClick(wizard.get(), Qt::Key_Return);
            break;
        }
        }
    }

    UserDevice device;
    FakeAppContext context;
};

// Keeps what the finish saw of the skip flag.
class FinishWatcher : public NewCameraWizard
{
public:
    using NewCameraWizard::NewCameraWizard;
    bool skipSeenAtFinish = false;

protected:
    void done(int result) override
    {
        skipSeenAtFinish = skipFinishChecksOnce;
        NewCameraWizard::done(result);
    }
};

} // namespace

TEST_F(EmbeddedWizards, BothWizardsSitOnTheirPagesAndSkipShowsOnlyThere)
{
    ASSERT_NE(wizard->embeddedCalibration(), nullptr);
    ASSERT_NE(wizard->embeddedAlignment(), nullptr);
    EXPECT_TRUE(wizard->page(NewCameraWizard::CalibrateWithWizardPage)->isAncestorOf(wizard->embeddedCalibration()));
    EXPECT_TRUE(wizard->page(NewCameraWizard::AlignWithWizardPage)->isAncestorOf(wizard->embeddedAlignment()));
    EXPECT_TRUE(wizard->testOption(QWizard::HaveCustomButton1));
    auto* skipPush = qobject_cast<QPushButton*>(skip());
    ASSERT_NE(skipPush, nullptr);
    EXPECT_EQ(skipPush->text(), u"Skip"_s);
    EXPECT_FALSE(skipPush->autoDefault());
    EXPECT_FALSE(skipPush->isDefault());
    EXPECT_EQ(wizard->windowContext(), &context);

    startOn(NewCameraWizard::SelectMountTypePage);
    EXPECT_FALSE(skip()->isVisible());
    openCalibration();
    EXPECT_TRUE(skip()->isVisible());
    EXPECT_TRUE(skip()->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isVisible());
    EXPECT_TRUE(back()->isVisible() && back()->isEnabled());
    wizard->setStartId(NewCameraWizard::EditCameraPage);
    wizard->restart();
    EXPECT_FALSE(skip()->isVisible());
}

TEST_F(EmbeddedWizards, TheCalibrationIsNamedAfterTheDeviceChosenOnTheSourcePage)
{
    showWizard();
    wizard->createNewCamera(CameraUsb);
    wizard->next();
    ASSERT_EQ(page(), int(NewCameraWizard::FindSourcePage));
    child<QComboBox>("findSourceComboBox")->setCurrentIndex(1);
    wizard->next();
    ASSERT_EQ(page(), int(NewCameraWizard::ChooseLensCalibrationPage));
    ASSERT_TRUE(wizard->startCalibrationWizard(NewCameraWizard::ChooseLensCalibrationPage,
                                               NewCameraWizard::SelectMountTypePage));
    EXPECT_EQ(calibration().cameraName, u"Bench Cam Pro"_s);
    EXPECT_EQ(calibration().streamPlayer(), player);
}

struct CalibrationRow {
    int step;         // where the calibration is when the button is pressed
    bool nextEnabled; // Next offered at that step
    int page;         // the page afterwards
    int stepAfter;    // the calibration's step afterwards (on page 8)
};

TEST_F(EmbeddedWizards, NextOnTheCalibrationPageTakesTheCalibrationsStep)
{
    const CalibrationRow rows[] = {
        {0, true, NewCameraWizard::CalibrateWithWizardPage, 1},
        {1, false, NewCameraWizard::CalibrateWithWizardPage, 1}, // no capture yet
        {2, true, NewCameraWizard::CalibrateWithWizardPage, 3},  // the previous lens chosen
        {3, true, NewCameraWizard::SelectMountTypePage, 3},      // finished: on to the forward page
    };
    for (const CalibrationRow& row : rows) {
        SCOPED_TRACE(row.step);
        openCalibration();
        advanceCalibrationTo(row.step);
        EXPECT_EQ(next()->isEnabled(), row.nextEnabled);
        EXPECT_EQ(next()->text().remove(u'&'), row.step == 3 ? u"Finish"_s : u"Next"_s);
        QSignalSpy finished(&calibration(), &CameraCalibrationWizard::calibrationFinished);
        QTest::mouseClick(next(), Qt::LeftButton);
        ASSERT_TRUE(reaches(row.page));
        QTest::qWait(20); // no further page move is queued
        EXPECT_EQ(page(), row.page);
        EXPECT_EQ(calibration().step(), row.stepAfter);
        EXPECT_EQ(finished.count(), row.step == 3 ? 1 : 0);
    }
}

TEST_F(EmbeddedWizards, FinishingTheCalibrationSelectsItAndGoesOnToTheMountPage)
{
    openCalibration();
    advanceCalibrationTo(3);
    const QString stored = calibration().resultName();
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_NE(stored, u"Old Lens"_s);
    // The record no longer names it: the finish selects it by the name it reports.
    player->cameraRecord()->setSelectedCalibrationName({});
    player->selectCalibration(0);
    QTest::mouseClick(next(), Qt::LeftButton);
    ASSERT_TRUE(reaches(NewCameraWizard::SelectMountTypePage));
    EXPECT_EQ(player->selectedCalibrationName(), stored);
    EXPECT_EQ(player->lensModel().isCalibrated, true);
    EXPECT_EQ(wizard->visitedIds().last(), int(NewCameraWizard::SelectMountTypePage));
}

TEST_F(EmbeddedWizards, BackOnTheCalibrationPageFollowsTheStep)
{
    const CalibrationRow rows[] = {
        {0, true, NewCameraWizard::ChooseLensCalibrationPage, 0}, // the return page
        {1, true, NewCameraWizard::CalibrateWithWizardPage, 0},   // captures start over
        {2, true, NewCameraWizard::CalibrateWithWizardPage, 1},
        {3, true, NewCameraWizard::CalibrateWithWizardPage, 3}, // complete: Back does nothing
    };
    for (const CalibrationRow& row : rows) {
        SCOPED_TRACE(row.step);
        openCalibration();
        advanceCalibrationTo(row.step);
        const auto viewsBefore = calibration().capturedViews();
        ASSERT_TRUE(back()->isEnabled());
        QTest::mouseClick(back(), Qt::LeftButton);
        ASSERT_TRUE(reaches(row.page));
        QTest::qWait(20);
        EXPECT_EQ(page(), row.page);
        EXPECT_EQ(calibration().step(), row.stepAfter);
        if (row.step == 1) {
            EXPECT_NE(calibration().capturedViews(), viewsBefore) << "the captures were restarted";
        }
    }
}

TEST_F(EmbeddedWizards, SkipLeavesEitherWizardForItsForwardPage)
{
    openCalibration();
    calibration().goNext();
    QSignalSpy cancelled(&calibration(), &CameraCalibrationWizard::calibrationCancelled);
    QTest::mouseClick(skip(), Qt::LeftButton);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_FALSE(skip()->isEnabled()) << "one Skip";
    ASSERT_TRUE(reaches(NewCameraWizard::SelectMountTypePage)) << "forward, not back";
    EXPECT_FALSE(skip()->isVisible());

    QTest::mouseClick(next(), Qt::LeftButton); // no alignment: the alignment opens
    ASSERT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
    putAlignmentAt(Align::AutoInstructions, true);
    QPointer<AlignCamera> running = alignment().alignProcedure();
    ASSERT_TRUE(running);
    QSignalSpy alignCancelled(&alignment(), &Align::alignmentCancelled);
    ASSERT_TRUE(skip()->isVisible() && skip()->isEnabled());
    QTest::mouseClick(skip(), Qt::LeftButton);
    EXPECT_EQ(alignCancelled.count(), 1);
    ASSERT_TRUE(reaches(NewCameraWizard::EditCameraPage));
}

TEST_F(EmbeddedWizards, MountPageNextSelectsAnAlignmentOfTheMountOrOpensTheAlignment)
{
    for (Press how : {Press::Click, Press::Space}) {
        SCOPED_TRACE(pressName(how));
        startOn(NewCameraWizard::SelectMountTypePage);
        const auto& record = player->cameraRecord();
        giveCalibration();
        record->ImageAlignments = {alignmentFor(MountHead, u"Head 1"_s), alignmentFor(MountOverhead, u"Over 1"_s),
                                   alignmentFor(MountOverhead, u"Over 2"_s)};
        player->loadFromCamera(record.get());
        ASSERT_EQ(player->alignments().size(), 4); // after "No Alignment"

        // Overhead has alignments: the first of them is selected.
        QTest::mouseClick(child<QFrame>("overheadCard"), Qt::LeftButton);
        press(next(), how);
        EXPECT_EQ(page(), int(NewCameraWizard::AlignWorkspacePage));
        EXPECT_EQ(player->selectedAlignmentIndex(), 2);

        // Head has one too.
        startOn(NewCameraWizard::SelectMountTypePage);
        QTest::mouseClick(child<QFrame>("headMountedCard"), Qt::LeftButton);
        press(next(), how);
        EXPECT_EQ(page(), int(NewCameraWizard::AlignWorkspacePage));
        EXPECT_EQ(player->selectedAlignmentIndex(), 1);

        // Without an overhead alignment the alignment opens, for the lens in use.
        record->ImageAlignments = {alignmentFor(MountHead, u"Head 1"_s)};
        record->setMountType(MountHead);
        player->loadFromCamera(record.get());
        startOn(NewCameraWizard::SelectMountTypePage);
        QTest::mouseClick(child<QFrame>("overheadCard"), Qt::LeftButton);
        press(next(), how);
        ASSERT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
        EXPECT_EQ(alignment().state, int(Align::BeforeYouBegin));
        EXPECT_EQ(record->MountType, int(MountOverhead));
        EXPECT_EQ(alignment().calibrationName, u"Old Lens"_s);
        EXPECT_EQ(wizard->nextId(), int(NewCameraWizard::EditCameraPage));

        // Back at the alignment's first state returns to the mount page.
        press(back(), how);
        ASSERT_TRUE(reaches(NewCameraWizard::SelectMountTypePage));
        record->ImageAlignments.clear();
        record->setMountType(MountOverhead);
        player->loadFromCamera(record.get());
    }
}

struct AlignmentRow {
    int state;
    bool automatic;
    int stateAfter;
    enum Procedure { Kept, Released, Fresh } procedure;
};

TEST_F(EmbeddedWizards, BackOnTheAlignmentPageFollowsTheStateTable)
{
    const AlignmentRow rows[] = {
        {Align::SelectMode, true, Align::BeforeYouBegin, AlignmentRow::Kept},
        {Align::ManualIntro, false, Align::SelectMode, AlignmentRow::Released},
        {Align::AutoIntro, true, Align::SelectMode, AlignmentRow::Released},
        {Align::PatternSetup, true, Align::AutoIntro, AlignmentRow::Kept},
        {Align::PatternSetup, false, Align::ManualIntro, AlignmentRow::Kept},
        {Align::PatternBurn, true, Align::PatternSetup, AlignmentRow::Kept},
        {Align::ManualInstructions, false, Align::PatternBurn, AlignmentRow::Fresh},
        {Align::AutoInstructions, true, Align::PatternBurn, AlignmentRow::Fresh},
        {Align::Complete, true, Align::AutoInstructions, AlignmentRow::Fresh},
        {Align::Complete, false, Align::ManualInstructions, AlignmentRow::Fresh},
    };
    openAlignment();
    for (const AlignmentRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << (row.automatic ? " automatic" : " manual"));
        putAlignmentAt(row.state, row.automatic);
        QPointer<AlignCamera> before = alignment().alignProcedure();
        ASSERT_TRUE(back()->isEnabled());
        QTest::mouseClick(back(), Qt::LeftButton);
        EXPECT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
        EXPECT_EQ(alignment().state, row.stateAfter);
        switch (row.procedure) {
        case AlignmentRow::Kept:
            EXPECT_EQ(alignment().alignProcedure(), before.data());
            break;
        case AlignmentRow::Released:
            EXPECT_EQ(alignment().alignProcedure(), nullptr);
            break;
        case AlignmentRow::Fresh:
            EXPECT_TRUE(before.isNull()) << "the old procedure is gone";
            EXPECT_NE(alignment().alignProcedure(), nullptr);
            break;
        }
    }
    // At the first state Back leaves for the page the alignment was opened from.
    putAlignmentAt(Align::BeforeYouBegin, true);
    QTest::mouseClick(back(), Qt::LeftButton);
    ASSERT_TRUE(reaches(NewCameraWizard::SelectMountTypePage));
}

TEST_F(EmbeddedWizards, NextOnTheAlignmentPageTakesTheAlignmentsStep)
{
    const AlignmentRow rows[] = {
        {Align::BeforeYouBegin, true, Align::SelectMode, AlignmentRow::Kept},
        {Align::SelectMode, true, Align::AutoIntro, AlignmentRow::Fresh},
        {Align::SelectMode, false, Align::ManualIntro, AlignmentRow::Fresh},
        {Align::AutoIntro, true, Align::PatternSetup, AlignmentRow::Kept},
        {Align::PatternSetup, true, Align::PatternBurn, AlignmentRow::Kept},
    };
    openAlignment();
    for (const AlignmentRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "state " << row.state << (row.automatic ? " automatic" : " manual"));
        putAlignmentAt(row.state, row.automatic);
        ASSERT_TRUE(next()->isEnabled());
        EXPECT_EQ(next()->text().remove(u'&'), u"Next"_s);
        QTest::mouseClick(next(), Qt::LeftButton);
        EXPECT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
        EXPECT_EQ(alignment().state, row.stateAfter);
        EXPECT_EQ(alignment().alignProcedure() != nullptr, row.procedure == AlignmentRow::Fresh || row.state >= 2);
    }
    // A running registration that has not finished offers no Next.
    putAlignmentAt(Align::AutoInstructions, true);
    ASSERT_FALSE(alignment().alignProcedure()->isFinished());
    EXPECT_FALSE(next()->isEnabled());
    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(alignment().state, int(Align::AutoInstructions));

    // Complete: Finish leaves for the forward page by way of the pages after the opener.
    putAlignmentAt(Align::Complete, true);
    EXPECT_EQ(next()->text().remove(u'&'), u"Finish"_s);
    QSignalSpy finished(&alignment(), &Align::alignmentFinished);
    QSignalSpy pages(wizard.get(), &QWizard::currentIdChanged);
    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(finished.count(), 1);
    ASSERT_TRUE(reaches(NewCameraWizard::EditCameraPage));
    QList<int> walked;
    for (const auto& change : pages)
        walked.append(change.first().toInt());
    EXPECT_EQ(walked, (QList<int>{NewCameraWizard::SelectMountTypePage, NewCameraWizard::AlignWorkspacePage,
                                  NewCameraWizard::EditCameraPage}));
}

// The burn needs absolute coordinates: at the alignment's first state, Next
// asks the window's Start From mode first and goes on only when it allows.
TEST_F(EmbeddedWizards, NextBeforeTheAlignmentBeginsChecksTheJobOrigin)
{
    QComboBox startFrom;
    startFrom.addItem(u"Current Position"_s, int(JobSettings::CurrentPosition));
    startFrom.addItem(u"Absolute Coords"_s, int(JobSettings::AbsoluteCoords));
    JobRoad::Widgets widgets;
    widgets.startFrom = &startFrom;
    JobRoad road(context, widgets);
    wizard->setJobRoad(&road);
    openAlignment();
    putAlignmentAt(Align::BeforeYouBegin, true);
    {
        MessageBoxDriver boxes({MessageBoxDriver::close()});
        QTest::mouseClick(next(), Qt::LeftButton);
        ASSERT_EQ(boxes.seen().size(), 1);
        EXPECT_EQ(boxes.seen()[0].title, u"Cannot Align Camera"_s);
    }
    EXPECT_EQ(alignment().state, int(Align::BeforeYouBegin));
    startFrom.setCurrentIndex(1);
    QTest::mouseClick(next(), Qt::LeftButton);
    EXPECT_EQ(alignment().state, int(Align::SelectMode));
    wizard->setJobRoad(nullptr);
}

TEST_F(EmbeddedWizards, SaveAndExitAcceptsTheWizardSkippingTheFinishChecksOnce)
{
    auto watcher = std::make_unique<FinishWatcher>(nullptr, player, rig.service, context, TestPatternRoad{});
    FinishWatcher* raw = watcher.get();
    wizard = std::move(watcher);
    openAlignment();
    ASSERT_FALSE(wizard->skipFinishChecksOnce);
    alignment().form().pbSaveAndExit->click();
    EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
    EXPECT_FALSE(wizard->isVisible());
    EXPECT_TRUE(raw->skipSeenAtFinish) << "the finish knew to skip its checks";
}

// Next and Back reach the embedded step however they are pressed, and the
// wizard's own page move never runs beside it.
TEST_F(EmbeddedWizards, KeyboardPressesReachTheEmbeddedWizards)
{
    for (Press how : {Press::Space, Press::Mnemonic, Press::Return}) {
        SCOPED_TRACE(pressName(how));
        openCalibration();
        press(next(), how);
        QTest::qWait(20);
        EXPECT_EQ(calibration().step(), 1) << "the calibration's Next ran";
        EXPECT_EQ(page(), int(NewCameraWizard::CalibrateWithWizardPage)) << "the wizard stayed";
        if (how == Press::Return)
            continue; // Back is never the default button
        const auto views = calibration().capturedViews();
        press(back(), how);
        QTest::qWait(20);
        EXPECT_EQ(calibration().step(), 0) << "the calibration's Back ran";
        EXPECT_NE(calibration().capturedViews(), views);
        EXPECT_EQ(page(), int(NewCameraWizard::CalibrateWithWizardPage));
    }
    openAlignment();
    press(next(), Press::Space);
    EXPECT_EQ(alignment().state, int(Align::SelectMode));
    EXPECT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
    press(back(), Press::Space);
    EXPECT_EQ(alignment().state, int(Align::BeforeYouBegin));
    EXPECT_EQ(page(), int(NewCameraWizard::AlignWithWizardPage));
}

// The source-page tests' wizard: no window, so nothing to embed.
class WizardWithoutWindow : public NewCameraWizardRig
{
protected:
    WizardWithoutWindow() : NewCameraWizardRig({}) {}
};

TEST_F(WizardWithoutWindow, OpensNoEmbeddedWizardAndTheMountPageGoesOn)
{
    EXPECT_EQ(wizard->embeddedCalibration(), nullptr);
    EXPECT_EQ(wizard->embeddedAlignment(), nullptr);
    EXPECT_EQ(wizard->windowContext(), nullptr);
    EXPECT_FALSE(wizard->testOption(QWizard::HaveCustomButton1));
    EXPECT_FALSE(wizard->startCalibrationWizard(NewCameraWizard::ChooseLensCalibrationPage,
                                                NewCameraWizard::SelectMountTypePage));
    EXPECT_FALSE(wizard->startAlignmentWizard(NewCameraWizard::SelectMountTypePage, NewCameraWizard::EditCameraPage));

    showWizard();
    wizard->createNewCamera(CameraUsb);
    wizard->setStartId(NewCameraWizard::SelectMountTypePage);
    wizard->restart();
    QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::AlignWorkspacePage));
}
