#include "DeviceSettingsFixture.h"

#include "devicesettings/PortraitToLandscapeChooser.h"
#include "widgets/CornerWidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTest>
#include <QTransform>

#include <gtest/gtest.h>

// The portrait/landscape swap of a G-code machine and its orientation chooser.

namespace {

void pressChooser(PortraitToLandscapeChooser& chooser, std::initializer_list<const char*> buttons, bool ok)
{
    for (const char* name : buttons)
        QTest::mouseClick(chooser.findChild<QPushButton*>(QLatin1StringView(name)), Qt::LeftButton);
    auto* box = chooser.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
}

class PortraitSwapTest : public DeviceSettingsFixture
{
protected:
    struct Values {
        double width, height, offsetX, offsetY, finishX, finishY;
        bool operator==(const Values&) const = default;
    };
    Values values() const
    {
        return {child<QDoubleSpinBox>("sbPageWidth")->value(),    child<QDoubleSpinBox>("sbPageHeight")->value(),
                child<QDoubleSpinBox>("sbProcessOffsetX")->value(), child<QDoubleSpinBox>("sbProcessOffsetY")->value(),
                child<QDoubleSpinBox>("sbFinishPosX")->value(),    child<QDoubleSpinBox>("sbFinishPosY")->value()};
    }
    void clickSwap()
    {
        clickOn("cbSwapXYOutput");
    }
    void corner(int& horizontal, int& vertical) const
    {
        child<CornerWidget>("cwOrigin")->getCorner(horizontal, vertical);
    }
    void openGrbl()
    {
        makeDevice(QStringLiteral("GRBL"));
        realDriver(QStringLiteral("GRBL"));
        device->EnableProcessOffset = true;
        device->ProcessOffsetX = 5.0f;
        device->ProcessOffsetY = -7.5f;
        // A finish X beyond the height: after the swap it is a finish Y beyond the stored height.
        device->Settings.insert(QStringLiteral("UserFinishX"), 550.0);
        device->Settings.insert(QStringLiteral("UserFinishY"), 100.0);
        device->Settings.insert(QStringLiteral("UserOriginX"), 10.0);
        device->Settings.insert(QStringLiteral("UserOriginY"), 20.0);
        open();
    }
};

} // namespace

TEST_F(PortraitSwapTest, SwitchingTheSwapOnAndOffRestoresEveryValue)
{
    openGrbl();
    const Values first = values();
    ASSERT_EQ(first, (Values{600, 400, 5, -7.5, 550, 100}));

    onNextModalDialog<PortraitToLandscapeChooser>(
        [](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {"pbCW"}, true); });
    clickSwap();
    EXPECT_TRUE(child<QCheckBox>("cbSwapXYOutput")->isChecked());
    EXPECT_EQ(values(), (Values{400, 600, -7.5, 5, 100, 550}));
    EXPECT_EQ(device->Settings.value("PortraitDeviceOrigin").toInt(), 0) << "bottom-left, written at once";
    int horizontal = -1;
    int vertical = -1;
    corner(horizontal, vertical);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(vertical, 0) << "a clockwise turn takes the origin to the upper left";

    clickSwap();
    EXPECT_EQ(values(), first);
    corner(horizontal, vertical);
    EXPECT_EQ(horizontal, 0);
    EXPECT_EQ(vertical, 2);

    // On again, OK: the record holds the swapped values, the user origin included.
    onNextModalDialog<PortraitToLandscapeChooser>(
        [](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {"pbCCW"}, true); });
    clickSwap();
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(device->Width, 400.0f);
    EXPECT_EQ(device->Height, 600.0f);
    EXPECT_EQ(device->Settings.value("UserOriginX").toDouble(), 20.0);
    EXPECT_EQ(device->Settings.value("UserOriginY").toDouble(), 10.0);
    EXPECT_EQ(device->Settings.value("UserFinishY").toDouble(), 550.0);
    EXPECT_TRUE(device->Settings.value("SwapXYOutput").toBool());
    EXPECT_TRUE(device->MirrorX) << "counter-clockwise from bottom-left is bottom-right";
    EXPECT_FALSE(device->MirrorY);

    // And off again in a new dialog: the first values and the first corner.
    open();
    clickSwap();
    press(QDialogButtonBox::Ok);
    EXPECT_EQ(device->Width, 600.0f);
    EXPECT_EQ(device->Height, 400.0f);
    EXPECT_EQ(device->Settings.value("UserFinishX").toDouble(), 550.0);
    EXPECT_EQ(device->ProcessOffsetY, -7.5f);
    EXPECT_FALSE(device->MirrorX);
    EXPECT_FALSE(device->MirrorY);
}

TEST_F(PortraitSwapTest, TheStoredOriginSurvivesCancelAndACancelledChooserChangesNothing)
{
    openGrbl();
    device->MirrorY = true; // upper-left
    dialog.reset();
    open();
    onNextModalDialog<PortraitToLandscapeChooser>(
        [](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {"pbCW"}, true); });
    clickSwap();
    press(QDialogButtonBox::Cancel);
    EXPECT_EQ(device->Settings.value("PortraitDeviceOrigin").toInt(), 1);
    EXPECT_EQ(device->Width, 600.0f);

    for (bool ok : {false, true}) {
        open();
        const Values before = values();
        // Cancel, or OK on "Original": no turn.
        onNextModalDialog<PortraitToLandscapeChooser>(
            [ok](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {}, ok); });
        clickSwap();
        EXPECT_FALSE(child<QCheckBox>("cbSwapXYOutput")->isChecked());
        EXPECT_EQ(values(), before);
    }
}

TEST_F(PortraitSwapTest, TheChooserAnswersTheTurnAndDrawsTheMirroredMachine)
{
    PortraitToLandscapeChooser straight;
    onNextModalDialog<PortraitToLandscapeChooser>(
        [](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {}, true); });
    EXPECT_EQ(straight.exec(), QDialog::Accepted);
    EXPECT_EQ(straight.rotation, 0);
    EXPECT_EQ(straight.findChild<QPushButton*>("pbOrig")->iconSize(), QSize(72, 150));
    EXPECT_EQ(straight.findChild<QPushButton*>("pbCW")->iconSize(), QSize(150, 72));
    EXPECT_EQ(straight.findChild<QPushButton*>("pbCCW")->iconSize(), QSize(150, 72));
    EXPECT_EQ(straight.findChild<QPushButton*>("pbCW")->toolTip(), "Clockwise 90");
    EXPECT_TRUE(straight.findChild<QPushButton*>("pbCW")->text().isEmpty());

    PortraitToLandscapeChooser turned;
    turned.mirrorX = true;
    onNextModalDialog<PortraitToLandscapeChooser>([](PortraitToLandscapeChooser& chooser) {
        // The checked button stays checked when clicked again.
        auto* clockwise = chooser.findChild<QPushButton*>("pbCW");
        QTest::mouseClick(clockwise, Qt::LeftButton);
        QTest::mouseClick(clockwise, Qt::LeftButton);
        EXPECT_TRUE(clockwise->isChecked());
        EXPECT_FALSE(chooser.findChild<QPushButton*>("pbOrig")->isChecked());
        EXPECT_EQ(chooser.rotation, 1);
        pressChooser(chooser, {}, false);
    });
    EXPECT_EQ(turned.exec(), QDialog::Rejected) << "the first press was Cancel";
    PortraitToLandscapeChooser back;
    onNextModalDialog<PortraitToLandscapeChooser>(
        [](PortraitToLandscapeChooser& chooser) { pressChooser(chooser, {"pbCW", "pbCCW"}, true); });
    EXPECT_EQ(back.exec(), QDialog::Accepted);
    EXPECT_EQ(back.rotation, -1);

    const QImage resource = QPixmap(QStringLiteral(":/res/graphics/PortraitOrientation.png")).toImage();
    ASSERT_EQ(resource.size(), QSize(72, 150));
    EXPECT_EQ(turned.basePicture().toImage().convertToFormat(resource.format()), resource.mirrored(true, false));
    EXPECT_NE(resource, resource.mirrored(true, false)) << "the picture shows which way it is mirrored";
}
