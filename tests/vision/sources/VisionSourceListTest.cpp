#include "sources/VisionSourceList.h"

#include "cameras/VisionDevice.h"
#include "service/CameraCap.h"

#include "FakeVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace {

// Long enough past the list's 100 ms for a second notice to have come.
constexpr int listQuietMs = 400;

TEST(VisionSourceList, ABurstOfListsFromThreeSourcesGivesOneNotice)
{
    CameraCap service;
    service.setUsbSourceFactory([](UsbCapture) { return new FakeVisionDeviceSource; });
    service.Init();
    auto* third = new FakeVisionDeviceSource(QStringLiteral("WinRT"));
    service.sources().addSource(third);
    QSignalSpy changes(&service.sources(), &VisionSourceList::deviceChange);
    QSignalSpy listChanges(&service, &CameraCap::deviceListChanged);
    ASSERT_TRUE(changes.wait(2000));
    QTest::qWait(listQuietMs);
    EXPECT_EQ(changes.count(), 1) << "Init's lists and the third source's";
    EXPECT_EQ(listChanges.count(), 1);

    auto* usb = static_cast<FakeVisionDeviceSource*>(service.platformSource());
    usb->plugIn("usb:1", "Front");
    third->plugIn("rt:1", "Side");
    service.networkSource()->refreshDevices();
    QTest::qWait(listQuietMs);
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(listChanges.count(), 2);
    service.Shutdown();
}

TEST(VisionSourceList, LookupsWalkTheSourcesInOrderExactBeforeLetterCase)
{
    VisionSourceList list;
    auto* first = new FakeVisionDeviceSource;
    auto* second = new FakeVisionDeviceSource;
    list.addSource(first);
    list.addSource(second);
    const auto early = first->plugIn("cam-A", "Left");
    const auto exact = second->plugIn("CAM-a", "Right");
    const auto duplicate = second->plugIn("cam-A", "Left");

    EXPECT_EQ(list.FindDeviceId("cam-A", false), early) << "the first source's device comes first";
    EXPECT_EQ(list.FindDeviceId("CAM-a", true), exact) << "an exact id beats an earlier one of other letter case";
    EXPECT_EQ(list.FindDeviceId("Cam-a", true), early);
    EXPECT_FALSE(list.FindDeviceId("Cam-a", false));
    EXPECT_EQ(list.FindDeviceName("right", true), exact);
    EXPECT_FALSE(list.FindDeviceName("right", false));
    EXPECT_FALSE(list.FindDeviceName("Middle", true));
    list.clear();
    EXPECT_TRUE(list.sources().isEmpty());
    EXPECT_NE(duplicate, early);
}

} // namespace
