#include "fakecard/FakeCard.h"
#include "fakecard/FakeUsbBackend.h"
#include "support/StartedKit.h"
#include "support/TempFolder.h"
#include "transfer/Transfer.h"
#include "transfer/UsbTransfer.h"
#include "utils/log/LogTxtFile.h"
#include "utils/log/Logger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<UsbTransfer> usbLink(int16_t index)
{
    UsbControlParam param;
    param.devIndex = index;
    return std::unique_ptr<UsbTransfer>(static_cast<UsbTransfer*>(Transfer::create(CommType_USB, &param, BOARD_PROTOCOL_7)));
}

kittest::FakeUsbPlugged device(uint16_t vendor, uint16_t product, bool highSpeed, std::string path)
{
    kittest::FakeUsbPlugged plugged;
    plugged.info = {vendor, product, highSpeed, std::move(path)};
    return plugged;
}

TEST(UsbTransferTest, RefusesNoIndexAndForeignDevices)
{
    kittest::StartedKit kit;
    kittest::FakeUsbBackend usb;
    usb.addDevice(device(0x04B4, 0x1005, true, "usb:1-2"));
    usb.addDevice(device(0x7580, 0x0101, false, "usb:1-3.1"));

    auto none = usbLink(-1);
    EXPECT_FALSE(none->openDev());
    EXPECT_EQ(kit->count("UsbTransfer"), 0u);
    EXPECT_TRUE(usb.record()->opens.empty());

    auto foreign = usbLink(0);
    EXPECT_FALSE(foreign->openDev());
    EXPECT_EQ(kit->count("UsbTransfer::OpenDev fail vid=4B4,pid=1005"), 1u);
    EXPECT_EQ(foreign->getDevIndex(), -1);
    EXPECT_EQ(foreign->getDevPath(), "");

    std::map<std::string, DevPar> devices;
    EXPECT_EQ(Transfer::getDeviceList(CommType_USB, devices, true, 0), 1);
    EXPECT_EQ(Transfer::getDeviceCount(CommType_USB, 0), 2);
    EXPECT_EQ(kit->count("UsbTransfer::GetDevPathMap index=0 vid=1204 pid=4101 open ignore"), 1u);
    ASSERT_EQ(devices.count("usb:1-3.1"), 1u);
    EXPECT_EQ(devices["usb:1-3.1"].devIndex, 1);

    auto fullSpeed = usbLink(1);
    ASSERT_TRUE(fullSpeed->openDev());
    EXPECT_EQ(fullSpeed->getUsbSpeedType(), Transfer::UsbSpeedOther);
    EXPECT_EQ(fullSpeed->getDevPath(), "usb:1-3.1");
    EXPECT_FALSE(fullSpeed->openDev());
    EXPECT_EQ(kit->count("UsbTransfer::OpenDev already open"), 1u);
    // No reply: the read fails after the transfer's limit.
    const uint8_t data[] = {0x00, 0x01};
    uint8_t reply[16];
    int replyLen = sizeof reply;
    EXPECT_FALSE(fullSpeed->writeAndReadCmd(const_cast<uint8_t*>(data), 2, reply, replyLen, true));
    EXPECT_EQ(usb.record()->outs.size(), 2u);
    fullSpeed->closeDev();
    EXPECT_FALSE(fullSpeed->openDev());  // the index is gone until it is set again
    fullSpeed->setDevIndex(1);
    EXPECT_TRUE(fullSpeed->openDev());
}

TEST(UsbTransferTest, RightsProblemGivesAHint)
{
    kittest::StartedKit kit;
    kittest::FakeUsbBackend usb;
    auto plugged = device(0x04B4, 0x1004, true, "usb:2-1");
    plugged.openStatus = -3;  // LIBUSB_ERROR_ACCESS
    usb.addDevice(plugged);
    auto link = usbLink(0);
    EXPECT_FALSE(link->openDev());
    EXPECT_EQ(kit->count("plugdev"), 1u);
}

TEST(UsbTransferTest, CommandAndDataExchangesWithTheFakeCard)
{
    kittest::StartedKit kit;
    kittest::FakeCard card(true);
    kittest::FakeUsbBackend usb;
    usb.addDevice(card.usbDevice(0x04B4, 0x1004, true, "usb:3-4"));
    auto link = usbLink(0);
    ASSERT_TRUE(link->openDev());
    EXPECT_EQ(link->getUsbSpeedType(), Transfer::UsbSpeedHigh);
    card.setReplyData({0x55});
    uint8_t command[] = {0x00, 0x0A};
    uint8_t reply[16] = {};
    int replyLen = sizeof reply;
    ASSERT_TRUE(link->writeAndReadCmd(command, 2, reply, replyLen, true));
    EXPECT_EQ(reply[1], 0x0A);
    EXPECT_EQ(reply[4], 0x55);
    uint8_t payload[] = {0x00, 0x10, 0x01, 0x02};
    replyLen = sizeof reply;
    ASSERT_TRUE(link->writeAndReadData(payload, 4, reply, replyLen, false));
    const auto outs = usb.record()->outs;
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0].first, UsbTransfer::kCmdOut);
    EXPECT_EQ(outs[1].first, UsbTransfer::kDataOut);
}

} // namespace

// A card that never answers, polled as fast as the link lets the kit for a
// minute of the log's clock (a poll a millisecond): every failed exchange's
// lines carry counters (the send sequence, the failures so far), yet the
// day's log stays under a megabyte, the repeats counted.
TEST(UsbTransferTest, ASilentCardPolledForAMinuteLeavesALogUnderAMegabyte)
{
    using utils::_impl::TestAccess;
    constexpr int polls = 60000;
    constexpr uint64_t megabyte = 1000 * 1000;
    std::atomic<int64_t> now{0};
    const utils::_impl::ScopedLogRepeatClock clock([&now] { return now.load(); });
    kittest::StartedKit kit;
    kittest::TempFolder folder;
    const auto log = std::static_pointer_cast<utils::LogTxtFile>(TestAccess::createLogService(
        utils::LogType::TxtFile, R"({"realtimeWrite":true,"directory":")" + folder.path().string() + R"("})"));
    ASSERT_TRUE(log);
    ASSERT_EQ(TestAccess::setLogService(log), SdkError::Success);
    kittest::FakeUsbBackend usb;
    usb.addDevice(device(0x7580, 0x0101, true, "usb:1-4"));
    auto link = usbLink(0);
    ASSERT_TRUE(link->openDev());
    for (int poll = 0; poll < polls; ++poll, ++now) {
        const uint8_t data[] = {0x00, 0x05};
        uint8_t reply[16];
        int replyLen = sizeof reply;
        ASSERT_FALSE(link->writeAndReadCmd(const_cast<uint8_t*>(data), 2, reply, replyLen, true));
    }
    EXPECT_EQ(link->getErrCount(), polls);
    now += utils::_impl::LogRepeatFilter::kWindowMs;
    utils::Logger(utils::LogLevel::Error, "Transfer").write("the card is gone");
    ASSERT_EQ(TestAccess::setLogService(nullptr), SdkError::Success);

    uint64_t total = 0;
    std::string all;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        total += entry.file_size();
        all += folder.read(entry.path().filename().string());
    }
    EXPECT_LT(total, megabyte);
    EXPECT_NE(all.find("(left out "), std::string::npos) << "the repeats are counted";
    EXPECT_NE(all.find("Transfer WriteAndReadCmd error 0005: send seq="), std::string::npos);
}
