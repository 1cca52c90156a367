#include "service/CameraCap.h"

#include "cameras/VisionDevice.h"

#include "FakeVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

namespace {

// A service whose USB source holds: "Zoom", "alpha", "Beta" (unplugged),
// one without a name, and "Gamma".
class CameraDeviceComboTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource; });
        service.Init();
        usb = static_cast<FakeVisionDeviceSource*>(service.platformSource());
        zoom = usb->plugIn("usb:zoom", "Zoom");
        alpha = usb->plugIn("usb:alpha", "alpha");
        beta = usb->plugIn("usb:beta", "Beta");
        usb->unplug("usb:beta");
        usb->plugIn("usb:blank", "");
        gamma = usb->plugIn("usb:gamma", "Gamma");
    }
    void TearDown() override { service.Shutdown(); }

    QStringList texts() const
    {
        QStringList list;
        for (int i = 0; i < box.count(); ++i)
            list.append(box.itemText(i));
        return list;
    }
    QVCamInfo selected() const { return box.currentData().value<QVCamInfo>(); }

    CameraCap service;
    FakeVisionDeviceSource* usb = nullptr;
    std::shared_ptr<VisionDevice> zoom, alpha, beta, gamma;
    QComboBox box;
};

TEST_F(CameraDeviceComboTest, NoneFirstThenTheAvailableNamedCamerasSorted)
{
    box.addItem("stale");
    QSignalSpy changes(&box, &QComboBox::currentIndexChanged);
    service.FillDeviceCombo(&box, QVCamInfo(), nullptr);
    EXPECT_EQ(texts(), (QStringList{"None", "alpha", "Gamma", "Zoom"}));
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_FALSE(selected().namesCamera());
    EXPECT_EQ(changes.count(), 0) << "the box's signals are blocked while it is filled";
    const QVCamInfo item = box.itemData(2).value<QVCamInfo>();
    EXPECT_EQ(item.id, "usb:gamma");
    EXPECT_EQ(item.name, "Gamma");
    EXPECT_EQ(item.device, gamma);
}

TEST_F(CameraDeviceComboTest, AnExcludedCameraStaysOutUnlessItIsTheCurrentOne)
{
    const QSet<QString> exclude{"usb:alpha", "usb:zoom"};
    service.FillDeviceCombo(&box, QVCamInfo(), &exclude);
    EXPECT_EQ(texts(), (QStringList{"None", "Gamma"}));

    service.FillDeviceCombo(&box, QVCamInfo{"Zoom", "usb:zoom", zoom}, &exclude);
    EXPECT_EQ(texts(), (QStringList{"None", "Gamma", "Zoom"}));
    EXPECT_EQ(box.currentText(), "Zoom");
    EXPECT_EQ(selected().device, zoom);
}

TEST_F(CameraDeviceComboTest, AnUnpluggedCurrentCameraIsListedAsDisconnectedAndSelected)
{
    service.FillDeviceCombo(&box, QVCamInfo{"Beta", "usb:beta", beta}, nullptr);
    EXPECT_EQ(texts(), (QStringList{"None", "alpha", "Beta (disconnected)", "Gamma", "Zoom"}));
    EXPECT_EQ(box.currentText(), "Beta (disconnected)");
    EXPECT_EQ(selected().device, beta);

    // A camera that is not present at all, known by its record only.
    service.FillDeviceCombo(&box, QVCamInfo{"Overhead", "usb:overhead", nullptr}, nullptr);
    EXPECT_EQ(texts(), (QStringList{"None", "alpha", "Gamma", "Overhead (disconnected)", "Zoom"}));
    EXPECT_EQ(box.currentText(), "Overhead (disconnected)");
    EXPECT_EQ(selected().id, "usb:overhead");
    EXPECT_FALSE(selected().device);

    // Plugged in again, it is listed as any other.
    usb->plugIn("usb:beta", "Beta");
    service.FillDeviceCombo(&box, QVCamInfo{"Beta", "usb:beta", beta}, nullptr);
    EXPECT_EQ(box.currentText(), "Beta");
}

} // namespace
