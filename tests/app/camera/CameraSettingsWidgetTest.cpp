#include "camera/CameraSettingsWidget.h"

#include "GlobalStateFixture.h"
#include "Screenshots.h"
#include "UsbCameraRig.h"

#include "controls/VisionControl.h"
#include "player/StreamPlayer.h"

#include "device/CameraTypes.h"
#include "device/UserDevice.h"
#include "device/UserDeviceCamera.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace Vision;
using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 20000; // sanitizer builds on a busy machine

ControlState control(double min, double max, double def, double value, bool hasAuto = false)
{
    return {true, true, hasAuto, def, min, max, 1, value, false};
}

FakeCaptureBackend::Camera cameraWithControls()
{
    auto camera = FakeCaptureBackend::camera("usb-front", "Front", "NV12", QSize(64, 48), 30);
    camera.controls.insert(CameraControl::Brightness, control(0, 255, 128, 100));
    camera.controls.insert(CameraControl::Contrast, control(0, 255, 10, 10));
    camera.controls.insert(CameraControl::Exposure, control(-13, -1, -7, -5, true));
    camera.controls.insert(CameraControl::Zoom, control(100, 400, 100, 150));
    camera.controls.insert(CameraControl::Hue, control(-180, 180, 0, 0));
    camera.controls.insert(CameraControl::WhiteBalance, control(2800, 6500, 4600, 4600, true));
    camera.controls.insert(CameraControl::Focus, control(0, 255, 0, 10, true));
    camera.controls.insert(CameraControl::BacklightCompensation, control(0, 1, 0, 0));
    return camera;
}

// A camera with gamma as V4L2 reports it (1 to 500, default 100), set to 300.
FakeCaptureBackend::Camera cameraWithGamma()
{
    auto camera = cameraWithControls();
    camera.controls.insert(CameraControl::Gamma, control(1, 500, 100, 300));
    return camera;
}

// Every control the panel has a row for, as UVC cameras report them: gain
// 0 to 255 at 32, saturation 0 to 200 around 100 at 150, sharpness 0 to 7
// at 7, the power-line frequency menu (0 off, 1 50 Hz, 2 60 Hz) at 50 Hz.
FakeCaptureBackend::Camera cameraWithAllControls()
{
    auto camera = cameraWithGamma();
    camera.controls.insert(CameraControl::Gain, control(0, 255, 0, 32));
    camera.controls.insert(CameraControl::Saturation, control(0, 200, 100, 150));
    camera.controls.insert(CameraControl::Sharpness, control(0, 7, 3, 7));
    camera.controls.insert(CameraControl::PowerLineFrequency, control(0, 2, 2, 1));
    return camera;
}

CameraTarget usbTarget(const QString& id)
{
    CameraTarget target;
    target.id = id;
    target.name = id;
    target.kind = CameraKind::Usb;
    return target;
}

// The panel attached to a player streaming the fake USB camera with its
// controls; every write the camera receives is in the fake's list.
class CameraSettingsPanel : public GlobalStateFixture
{
protected:
    explicit CameraSettingsPanel(const FakeCaptureBackend::Camera& camera = cameraWithControls()) : rig{{camera}} {}
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        ASSERT_TRUE(rig.listed);
        record->setCameraType(CameraUsb);
        record->setLastCamera(u"usb-front"_s, u"usb-front"_s);
        player.setCamera(record);
    }
    void connectCamera()
    {
        player.requestSourceChange(usbTarget(u"usb-front"_s));
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.controlsAreReady() && player.controlSet(); }, waitMs));
    }
    QSlider* slider(int row) const { return rowWidget<QSlider>(row, 1); }
    template <class W>
    W* rowWidget(int row, int column) const
    {
        auto* grid = panel.findChild<QGridLayout*>();
        QLayoutItem* item = grid ? grid->itemAtPosition(row, column) : nullptr;
        return item ? qobject_cast<W*>(item->widget()) : nullptr;
    }
    // The writes the camera received after the first skip ones.
    QStringList writesAfter(qsizetype skip, qsizetype count)
    {
        if (!QTest::qWaitFor([&] { return rig.backend->controlWrites().size() >= skip + count; }, waitMs))
            ADD_FAILURE() << "the camera received fewer writes than expected";
        QTest::qWait(50);
        return rig.backend->controlWrites().mid(skip);
    }

    UsbCameraRig rig;
    StreamPlayer player{rig.service, nullptr};
    std::shared_ptr<UserDeviceCamera> record = std::make_shared<UserDeviceCamera>();
    CameraSettingsWidget panel{2};
};

// Grid rows follow the control ids: row 1 exposure ... row 13 anti-flicker.
enum Row {
    Exposure = 1,
    Focus = 2,
    Zoom = 3,
    WhiteBalance = 4,
    Gain = 5,
    Brightness = 6,
    Contrast = 7,
    Saturation = 8,
    Gamma = 9,
    Hue = 10,
    Sharpness = 11,
    Backlight = 12,
    AntiFlicker = 13,
};

} // namespace

TEST_F(CameraSettingsPanel, ShowsOnlyWhileTheStreamHasControls)
{
    QSignalSpy visible(&panel, &CameraSettingsWidget::visibleControlsChanged);
    panel.attachStream(&player);
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(visible.count(), 0);
    connectCamera();
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible.count() > 0; }, waitMs));
    EXPECT_EQ(visible.takeFirst().at(0).toBool(), true);
    EXPECT_FALSE(panel.isHidden());
    EXPECT_FALSE(slider(Brightness)->isHidden());
    EXPECT_TRUE(slider(Gamma)->isHidden()) << "the camera has no gamma";
    panel.setTitle(u"Camera Settings"_s);
    panel.resize(520, panel.sizeHint().height());
    panel.show();
    EXPECT_TRUE(saveScreenshot(panel, u"CameraSettingsWidget"_s));

    player.requestSourceChange(CameraTarget());
    ASSERT_TRUE(QTest::qWaitFor([&] { return visible.count() > 0; }, waitMs));
    EXPECT_EQ(visible.takeFirst().at(0).toBool(), false);
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(CameraSettingsPanel, SlidersSendDeviceValues)
{
    panel.attachStream(&player);
    connectCamera();
    ASSERT_NE(slider(Brightness), nullptr);
    EXPECT_EQ(slider(Brightness)->minimum(), -100) << "a default near the middle keeps the centred range";
    EXPECT_EQ(slider(Brightness)->maximum(), 100);
    EXPECT_EQ(slider(Contrast)->minimum(), 0) << "a default far from the middle gives a percentage";
    EXPECT_EQ(slider(Contrast)->maximum(), 100);

    const struct {
        Row row;
        int position;
        const char* write;
    } moves[] = {{Brightness, -100, "brightness value 0"},
                 {Brightness, 0, "brightness value 128"},
                 {Brightness, 100, "brightness value 255"},
                 {Contrast, 50, "contrast value 127"},
                 {Zoom, 300, "zoom value 300"}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.write);
        const qsizetype before = rig.backend->controlWrites().size();
        slider(m.row)->setValue(m.position);
        EXPECT_EQ(writesAfter(before, 1), QStringList{QString::fromLatin1(m.write)});
    }
}

TEST_F(CameraSettingsPanel, ExposureIsAListOfTheDevicesValues)
{
    panel.attachStream(&player);
    connectCamera();
    auto* list = rowWidget<QComboBox>(Exposure, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 13);
    EXPECT_EQ(list->itemText(0), u"1/2 s"_s);
    EXPECT_EQ(list->itemText(12), u"1/8192 s"_s);
    EXPECT_EQ(slider(Exposure)->maximum(), 12);
    EXPECT_EQ(slider(Exposure)->value(), 4) << "the camera's -5";

    panel.onPropertyValueChanged(1, -40);
    EXPECT_EQ(slider(Exposure)->value(), 4) << "a value no entry has changes nothing";
    EXPECT_EQ(list->currentIndex(), 4);

    auto* automatic = rowWidget<QCheckBox>(Exposure, 3);
    ASSERT_NE(automatic, nullptr);
    QStringList sent;
    QObject::connect(&panel, &CameraSettingsWidget::propertyAutoChanged,
                     [&sent](int id, bool on) { sent.append(QStringLiteral("%1 auto %2").arg(id).arg(on)); });
    QObject::connect(&panel, &CameraSettingsWidget::propertyValueChanged,
                     [&sent](int id, int32_t value) { sent.append(QStringLiteral("%1 value %2").arg(id).arg(value)); });
    qsizetype before = rig.backend->controlWrites().size();
    automatic->setChecked(true);
    EXPECT_FALSE(slider(Exposure)->isEnabled());
    EXPECT_EQ(writesAfter(before, 1).value(0), u"exposure auto 1"_s);
    before = rig.backend->controlWrites().size();
    automatic->setChecked(false);
    EXPECT_TRUE(slider(Exposure)->isEnabled());
    EXPECT_EQ(writesAfter(before, 1).value(0), u"exposure auto 0"_s) << "the flag first";
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent.at(1), u"1 auto 0"_s);
    EXPECT_TRUE(sent.at(2).startsWith(u"1 value -"_s)) << "then the row's value: " << sent.at(2).toStdString();
}

class CameraSettingsGamma : public CameraSettingsPanel
{
protected:
    CameraSettingsGamma() : CameraSettingsPanel(cameraWithGamma()) {}
};

TEST_F(CameraSettingsGamma, SliderAndTypedValueSendDeviceValues)
{
    panel.attachStream(&player);
    connectCamera();
    QSlider* gamma = slider(Gamma);
    auto* box = rowWidget<QDoubleSpinBox>(Gamma, 2);
    ASSERT_TRUE(gamma && box);
    EXPECT_FALSE(gamma->isHidden());
    EXPECT_EQ(gamma->value(), 30) << "the camera's 300 shown as 3.0";

    qsizetype before = rig.backend->controlWrites().size();
    gamma->setValue(10);
    EXPECT_EQ(writesAfter(before, 1), QStringList{u"gamma value 92"_s}) << "trunc((1.0 - 0.1) / 4.9 * 499 + 1)";

    before = rig.backend->controlWrites().size();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, u"2.0"_s);
    QTest::qWait(100);
    EXPECT_EQ(rig.backend->controlWrites().size(), before) << "nothing is sent while typing";
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(writesAfter(before, 1), QStringList{u"gamma value 194"_s}) << "trunc((2.0 - 0.1) / 4.9 * 499 + 1)";
    EXPECT_EQ(gamma->value(), 20);
}

class CameraSettingsAllControls : public CameraSettingsPanel
{
protected:
    CameraSettingsAllControls() : CameraSettingsPanel(cameraWithAllControls()) {}
};

TEST_F(CameraSettingsAllControls, ShowsThirteenRowsWithTheCamerasValues)
{
    panel.attachStream(&player);
    connectCamera();
    for (int row = Exposure; row <= AntiFlicker; ++row) {
        ASSERT_NE(slider(row), nullptr) << "row " << row;
        EXPECT_FALSE(slider(row)->isHidden()) << "row " << row;
    }
    auto* flicker = rowWidget<QComboBox>(AntiFlicker, 2);
    ASSERT_NE(flicker, nullptr);
    EXPECT_EQ(flicker->count(), 3);
    EXPECT_EQ(flicker->itemText(0), u"Off"_s);
    EXPECT_EQ(flicker->itemText(2), u"60 Hz"_s);

    const struct {
        Row row;
        int minimum;
        int maximum;
        int value;
        const char* why;
    } shown[] = {{Gain, 0, 255, 32, "the device's own values"},
                 {Saturation, -100, 100, 50, "150 is halfway from the default 100 to 200"},
                 {Sharpness, 0, 100, 100, "the device's 7 of 0 to 7"},
                 {AntiFlicker, 0, 2, 1, "the entry 50 Hz"}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.why);
        EXPECT_EQ(slider(s.row)->minimum(), s.minimum);
        EXPECT_EQ(slider(s.row)->maximum(), s.maximum);
        EXPECT_EQ(slider(s.row)->value(), s.value);
    }
    EXPECT_EQ(flicker->currentIndex(), 1);

    panel.setTitle(u"Camera Settings"_s);
    panel.resize(520, panel.sizeHint().height());
    panel.show();
    EXPECT_TRUE(saveScreenshot(panel, u"CameraSettingsWidgetAllControls"_s));
}

TEST_F(CameraSettingsAllControls, SlidersSendDeviceValues)
{
    panel.attachStream(&player);
    connectCamera();
    const struct {
        Row row;
        int position;
        const char* write;
    } moves[] = {{Gain, 200, "gain value 200"},
                 {Saturation, -100, "saturation value 0"},
                 {Saturation, 0, "saturation value 100"},
                 {Saturation, 100, "saturation value 200"},
                 {Sharpness, 50, "sharpness value 3"},
                 {Sharpness, 0, "sharpness value 0"},
                 {AntiFlicker, 2, "powerlinefrequency value 2"},
                 {AntiFlicker, 0, "powerlinefrequency value 0"}};
    for (const auto& m : moves) {
        SCOPED_TRACE(m.write);
        const qsizetype before = rig.backend->controlWrites().size();
        slider(m.row)->setValue(m.position);
        EXPECT_EQ(writesAfter(before, 1), QStringList{QString::fromLatin1(m.write)});
    }
    EXPECT_EQ(rowWidget<QComboBox>(AntiFlicker, 2)->currentText(), u"Off"_s) << "the list follows its slider";
}

TEST(CameraSettingsWidget, GammaAndResetWithoutControls)
{
    CameraSettingsWidget panel(2);
    QSignalSpy values(&panel, &CameraSettingsWidget::propertyValueChanged);
    QSignalSpy changed(&panel, &CameraSettingsWidget::settingsChanged);
    // Reset with nothing shown asks nothing (a box would block here).
    auto* reset = panel.findChild<QPushButton*>();
    ASSERT_NE(reset, nullptr);
    reset->click();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(values.count(), 0);
    EXPECT_TRUE(panel.isHidden());

    auto* grid = panel.findChild<QGridLayout*>();
    auto* gammaSlider = qobject_cast<QSlider*>(grid->itemAtPosition(Gamma, 1)->widget());
    auto* gammaBox = qobject_cast<QDoubleSpinBox*>(grid->itemAtPosition(Gamma, 2)->widget());
    ASSERT_TRUE(gammaSlider && gammaBox);
    EXPECT_EQ(gammaSlider->minimum(), 1);
    EXPECT_EQ(gammaSlider->maximum(), 50);
    EXPECT_EQ(gammaSlider->value(), 10);
    EXPECT_EQ(gammaBox->value(), 1.0);
}
