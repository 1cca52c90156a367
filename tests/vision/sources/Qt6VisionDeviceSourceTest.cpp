#include "cameras/VisionDevice.h"
#include "sources/Qt6VisionDeviceSource.h"
#include "sources/UsbSourceFactory.h"

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QMediaDevices>

#include <iostream>
#include <memory>

TEST(Qt6VisionDeviceSourceTest, TheBuiltInFactoryMakesTheToolkitSource)
{
    const std::unique_ptr<VisionDeviceSource> toolkit(makeBuiltInUsbSource(UsbCapture::ToolkitMultimedia));
    ASSERT_NE(toolkit, nullptr);
    EXPECT_EQ(toolkit->sourceName(), "Qt6");
}

TEST(Qt6VisionDeviceSourceTest, RefreshPublishesTheAvailableCameras)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    Qt6VisionDeviceSource source;
    QList<QStringList> lists;
    QObject::connect(&source, &VisionDeviceSource::deviceList,
                     [&lists](VisionDeviceSource*, const QStringList& names, int index) {
                         EXPECT_EQ(index, -1);
                         lists.append(names);
                     });
    source.inputsChanged(); // nothing changed since construction: no list
    EXPECT_TRUE(lists.isEmpty());
    source.refreshDevices();
    ASSERT_EQ(lists.size(), 1);

    QStringList expected;
    for (const QCameraDevice& input : inputs)
        expected.append(input.description());
    EXPECT_EQ(lists.front(), expected);
    ASSERT_EQ(source.devices().size(), inputs.size());
    if (inputs.isEmpty())
        std::cout << "[ note ] no camera attached: the toolkit source lists none\n";
    for (int i = 0; i < inputs.size(); ++i)
        EXPECT_EQ(source.devices()[i]->id(), QString::fromUtf8(inputs[i].id()));
}
