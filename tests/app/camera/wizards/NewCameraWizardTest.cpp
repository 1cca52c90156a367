#include "NewCameraWizardTestRig.h"
#include "Screenshots.h"
#include "app/messages/MessageBoxDriver.h"

#include "device/CameraTypes.h"
#include "device/UserDeviceCamera.h"
#include "player/StreamPlayer.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWizardPage>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

class NewCameraWizardTest : public NewCameraWizardRig
{
protected:
    NewCameraWizardTest()
        : NewCameraWizardRig({FakeCaptureBackend::camera(u"usb-a"_s, u"Bench Cam Pro"_s, u"MJPG"_s, QSize(1280, 720), 30)})
    {
    }

    // The "Select" button of the type card titled title.
    QPushButton* typeCardButton(const QString& title) const
    {
        for (auto* label : child<QWidget>("cameraTypeScrollContents")->findChildren<QLabel*>()) {
            if (label->text() == u"<b>"_s + title + u"</b>"_s)
                return label->parentWidget()->findChild<QPushButton*>();
        }
        return nullptr;
    }
};

TEST_F(NewCameraWizardTest, FormHasTheTenPagesInOrderAndStartsOnTheFirst)
{
    const char* const pages[] = {"chooseTypePage",   "choosePresetPage",   "findSourcePage",    "chooseLensCalibrationPage",
                                 "calibrateLensPage", "selectMountTypePage", "alignWorkspacePage", "editCameraPage",
                                 "calibrateWithWizardPage", "alignWithWizardPage"};
    const QList<int> ids = wizard->pageIds();
    ASSERT_EQ(ids.size(), 10);
    for (int id = 0; id < 10; ++id) {
        SCOPED_TRACE(pages[id]);
        EXPECT_EQ(ids[id], id);
        ASSERT_NE(wizard->page(id), nullptr);
        EXPECT_EQ(wizard->page(id)->objectName(), QLatin1String(pages[id]));
    }
    EXPECT_EQ(wizard->startId(), 0);
    EXPECT_EQ(wizard->objectName(), u"NewCameraWizard"_s);
    EXPECT_EQ(wizard->windowTitle(), u"New Camera"_s);
    for (const char* name : {"calibStatisIcon", "alignStatisIcon", "findSourceStatusIcon", "sourceStatusIcon"})
        EXPECT_NE(child<QLabel>(name), nullptr) << name;
    EXPECT_NE(wizard->findChild<QLayout*>(u"horizontalLayout_111"_s), nullptr);
    EXPECT_FALSE(child<QWidget>("tileSizeRow")->isVisibleTo(wizard.get()));
}

TEST_F(NewCameraWizardTest, RejectedIsBoundToTheWizardItself)
{
    // Rejecting a new camera's wizard drops its stream: the player is reset.
    wizard->createNewCamera(CameraUsb);
    player->requestDeviceSource(u"usb-a"_s, u"Bench Cam Pro"_s, {}, {}, {}, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->state() == Vision::ConnectionState::Connected; },
                                UsbCameraRig::waitMs));
    wizard->reject();
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);
    EXPECT_TRUE(wizard->streamResolution().isEmpty());
}

struct RangeCase {
    const char* box;
    double minimum, maximum, step, value;
    int decimals; // -1 for integer boxes
};

TEST_F(NewCameraWizardTest, SpinBoxesHoldTheirRanges)
{
    const RangeCase cases[] = {
        {"frameSizeLimitBox", 1, 1000, 1, 10, -1},
        {"findSourceHttpFpsSpinBox", 1, 60, 1, 15, -1},
        {"sbCameraPollingRate", 0.0, 60.0, 1, 15.0, 1},
        {"sbReframeView", 0, 100, 5, 0, -1},
        {"warmUpFramesBox", 0, 99, 1, 3, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        if (c.decimals < 0) {
            auto* box = child<QSpinBox>(c.box);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->minimum(), int(c.minimum));
            EXPECT_EQ(box->maximum(), int(c.maximum));
            EXPECT_EQ(box->singleStep(), int(c.step));
            EXPECT_EQ(box->value(), int(c.value));
            // Out-of-range values are refused.
            box->setValue(int(c.minimum) - 1);
            EXPECT_EQ(box->value(), int(c.minimum));
            box->setValue(int(c.maximum) + 1);
            EXPECT_EQ(box->value(), int(c.maximum));
        } else {
            auto* box = child<QDoubleSpinBox>(c.box);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->decimals(), c.decimals);
            EXPECT_DOUBLE_EQ(box->minimum(), c.minimum);
            EXPECT_DOUBLE_EQ(box->maximum(), c.maximum);
            EXPECT_DOUBLE_EQ(box->value(), c.value);
            box->setValue(12.34);
            EXPECT_DOUBLE_EQ(box->value(), 12.3);
        }
    }
    EXPECT_EQ(child<QSlider>("hsReframeView")->value(), 50);
    EXPECT_EQ(child<QSlider>("hsReframeView")->maximum(), 100);
}

TEST_F(NewCameraWizardTest, ReturnInTheTextFieldsNeitherPressesAButtonNorAdvances)
{
    showWizard();
    wizard->createNewCamera(CameraUsb);
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::ChoosePresetPage));
    wizard->next();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    for (const char* name : {"findSourceIPAddress", "sourceIPAddress", "camNameEditText"}) {
        SCOPED_TRACE(name);
        auto* field = child<QLineEdit>(name);
        QList<QSignalSpy*> spies;
        for (auto* button : wizard->findChildren<QPushButton*>())
            spies.append(new QSignalSpy(button, &QPushButton::clicked));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
        for (auto* spy : spies) {
            EXPECT_EQ(spy->count(), 0) << spy->signal().constData();
            delete spy;
        }
    }
    // No panel button of the form answers Return on its own.
    for (auto* button : wizard->findChildren<QPushButton*>()) {
        const QString name = button->objectName();
        if (name.startsWith(u"pb"_s) || name.endsWith(u"Btn"_s)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(button->autoDefault(), name == u"pbCalibLens"_s || name == u"pbCalibAlignment"_s);
        }
    }
}

TEST_F(NewCameraWizardTest, UsbCardMakesAPlainUsbRecordAndReachesTheSourcePage)
{
    showWizard();
    auto* usb = typeCardButton(u"USB"_s);
    ASSERT_NE(usb, nullptr);
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardType"_s));
    QTest::mouseClick(usb, Qt::LeftButton);

    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    const auto record = player->cameraRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->json.value(u"GUID"_s).toString().size(), 8);
    EXPECT_EQ(record->json.value(u"CameraType"_s).toString(), u"uvc"_s);
    EXPECT_EQ(record->json.value(u"MountType"_s).toString(), u"over"_s);
    EXPECT_EQ(record->DisplayName, u"Overhead -"_s);
    EXPECT_EQ(record->json.value(u"OverlayInclude"_s), QJsonValue(true));
    EXPECT_EQ(record->json.value(u"CameraWarmUpFrames"_s).toInt(-1), 3);
    EXPECT_EQ(child<QLabel>("lblCameraTypeValue")->text(), u"USB Camera"_s);
    EXPECT_FALSE(wizard->isEditing());
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardFindSource"_s));
}

TEST_F(NewCameraWizardTest, NetworkCardMakesANetworkRecordWithoutWarmUp)
{
    showWizard();
    QTest::mouseClick(typeCardButton(u"Network"_s), Qt::LeftButton);
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    const auto record = player->cameraRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->CameraType, int(CameraHttp));
    EXPECT_EQ(record->json.value(u"CameraWarmUpFrames"_s).toInt(-1), 0);
    EXPECT_EQ(record->DisplayName, u"Overhead - Network Camera"_s);
    EXPECT_EQ(child<QLabel>("lblCameraTypeValue")->text(), u"Network Camera"_s);

    // A second camera is a new record with a new id.
    const QString first = record->GUID;
    wizard->restart();
    wizard->createNewCamera(CameraUsb);
    ASSERT_NE(player->cameraRecord(), record);
    EXPECT_NE(player->cameraRecord()->GUID, first);
}

TEST_F(NewCameraWizardTest, MountCardClickChecksItsButtonAndMovesTheHighlight)
{
    showWizard();
    wizard->createNewCamera(CameraUsb);
    wizard->setStartId(NewCameraWizard::SelectMountTypePage);
    wizard->restart();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::SelectMountTypePage));
    auto* head = child<QFrame>("headMountedCard");
    auto* over = child<QFrame>("overheadCard");
    QTest::mouseClick(head, Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>("rbHeadMounted")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("rbOverhead")->isChecked());
    EXPECT_EQ(wizard->chosenMountType(), int(MountHead));
    EXPECT_TRUE(head->styleSheet().contains(u"3px solid palette(highlight)"_s));
    EXPECT_TRUE(over->styleSheet().contains(u"2px solid palette(mid)"_s));
    QTest::mouseClick(over, Qt::LeftButton);
    EXPECT_TRUE(child<QRadioButton>("rbOverhead")->isChecked());
    EXPECT_TRUE(over->styleSheet().contains(u"3px solid palette(highlight)"_s));
    EXPECT_TRUE(head->styleSheet().contains(u"2px solid palette(mid)"_s));
    EXPECT_TRUE(saveScreenshot(*wizard, u"NewCameraWizardMount"_s));
}

TEST_F(NewCameraWizardTest, StatusIconsShowTheirLevelAndIgnoreOthers)
{
    QLabel label;
    for (int level : {0, 1, 2}) {
        label.clear();
        NewCameraWizard::setStatusIcon(&label, level);
        EXPECT_FALSE(label.pixmap().isNull()) << level;
    }
    label.clear();
    NewCameraWizard::setStatusIcon(&label, 3);
    EXPECT_TRUE(label.pixmap().isNull());
    NewCameraWizard::setStatusIcon(nullptr, 0);
}

TEST_F(NewCameraWizardTest, PlayerWithARecordIsEditedAndNotTakenAway)
{
    auto record = std::make_shared<UserDeviceCamera>();
    record->setCameraType(CameraUsb);
    record->setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    player->setCamera(record);
    NewCameraWizard editor(nullptr, player, rig.service);
    EXPECT_TRUE(editor.isEditing());
    EXPECT_EQ(editor.takeStreamPlayer(), nullptr);
    EXPECT_EQ(editor.streamPlayer(), player);
}

TEST_F(NewCameraWizardTest, BackFromTheSourcePageSkipsThePresetsAndForgetsTheDevice)
{
    showWizard();
    QTest::mouseClick(typeCardButton(u"USB"_s), Qt::LeftButton);
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));
    const auto record = player->cameraRecord();
    record->setLastCamera(u"usb-a"_s, u"Bench Cam Pro"_s);
    child<QLineEdit>("findSourceIPAddress")->setText(u"http://10.0.0.1/"_s);
    wizard->back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == int(NewCameraWizard::ChooseTypePage); }, 5000));
    EXPECT_TRUE(record->LastCamera.isEmpty());
    EXPECT_TRUE(record->LastCameraName.isEmpty());
    EXPECT_TRUE(child<QLineEdit>("findSourceIPAddress")->text().isEmpty());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isVisible());
    EXPECT_EQ(player->state(), Vision::ConnectionState::Disconnected);
}

TEST_F(NewCameraWizardTest, DeferredNavigationBacksUpToVisitedPagesAndJumpsToLaterOnes)
{
    showWizard();
    QTest::mouseClick(typeCardButton(u"USB"_s), Qt::LeftButton);
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage));

    // An unvisited later page is made current at once, without the pages between.
    wizard->navigateToPageDeferred(NewCameraWizard::SelectMountTypePage);
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::FindSourcePage)) << "deferred";
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->currentId() == int(NewCameraWizard::SelectMountTypePage); }, 5000));
    EXPECT_EQ(wizard->visitedIds(), (QList<int>{0, 1, 2, 5}));

    // A visited page is reached by going back step by step.
    QSignalSpy changes(wizard.get(), &QWizard::currentIdChanged);
    wizard->navigateToPageDeferred(NewCameraWizard::ChoosePresetPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changes.isEmpty(); }, 5000));
    QTest::qWait(50);
    // Page 1 sends a new USB camera on to the type page by itself.
    EXPECT_EQ(changes.first().first().toInt(), int(NewCameraWizard::FindSourcePage));
    EXPECT_EQ(wizard->currentId(), int(NewCameraWizard::ChooseTypePage));

    // Nothing for a page that does not exist or the current page.
    changes.clear();
    wizard->navigateToPageDeferred(42);
    wizard->navigateToPageDeferred(-1);
    wizard->navigateToPageDeferred(wizard->currentId());
    QTest::qWait(50);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(NewCameraWizardTest, DeferredNavigationOfADestroyedWizardDoesNothing)
{
    wizard->navigateToPageDeferred(NewCameraWizard::EditCameraPage);
    wizard.reset();
    QTest::qWait(20); // the queued call finds no wizard (ASan watches)
    SUCCEED();
}

TEST_F(NewCameraWizardTest, BackOnTheMountPageReturnsToTheStartOfTheLensPages)
{
    showWizard();
    QTest::mouseClick(typeCardButton(u"USB"_s), Qt::LeftButton);
    for (int k = 0; k < 3; ++k)
        wizard->next();
    ASSERT_EQ(wizard->currentId(), int(NewCameraWizard::SelectMountTypePage));
    QTest::mouseClick(wizard->button(QWizard::BackButton), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return wizard->currentId() == int(NewCameraWizard::ChooseLensCalibrationPage); }, 5000));
}

TEST_F(NewCameraWizardTest, NextOnTheSummaryPageFinishesHoweverItIsPressed)
{
    for (bool keyboard : {false, true}) {
        SCOPED_TRACE(keyboard ? "Space" : "click");
        player->setCamera(nullptr); // the first round's record would make this wizard edit it
        wizard = std::make_unique<NewCameraWizard>(nullptr, player, rig.service);
        showWizard();
        wizard->createNewCamera(CameraUsb);
        wizard->setStartId(NewCameraWizard::EditCameraPage);
        wizard->restart();
        auto* next = wizard->button(QWizard::NextButton);
        ASSERT_TRUE(next->isVisible());
        EXPECT_EQ(next->text(), u"Finish"_s);
        // The new camera has no source, calibration or alignment yet: closing anyway.
        MessageBoxDriver incomplete({MessageBoxDriver::clickButton(u"Yes"_s)});
        if (keyboard) {
            next->setFocus();
            QTest::keyClick(next, Qt::Key_Space);
        } else {
            QTest::mouseClick(next, Qt::LeftButton);
        }
        ASSERT_EQ(incomplete.seen().size(), 1);
        EXPECT_EQ(incomplete.seen()[0].title, u"Camera Setup Incomplete"_s);
        EXPECT_EQ(wizard->result(), int(QDialog::Accepted));
        EXPECT_NE(wizard->currentId(), int(NewCameraWizard::CalibrateWithWizardPage));
    }
}

} // namespace
