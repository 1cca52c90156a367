#include "executor/calib/CalibFunc.h"
#include "executor/driver/Driver5OnFakeCard.h"

#include <gtest/gtest.h>

#include <atomic>

using executor::Executor5;
using executor::_impl::TestAccess;
using kittest::at5;
using kittest::codesOf;
using kittest::Driver5OnFakeCard;
using kittest::exchanged;
using Bytes = std::vector<uint8_t>;

namespace {

// A started protocol-5 driver in offline mode holding n count records.
struct Offline5 : Driver5OnFakeCard {
    explicit Offline5(size_t records, uint8_t fpgaC = 95, uint8_t fpgaD = 1)
    {
        board.setFpgaVersion(5, 5, fpgaC, fpgaD);
        start();
        driver->setOfflineMode(true);
        for (size_t i = 0; i < records; ++i)
            driver->sendMarkInport(uint32_t(i), uint32_t(i * 3), uint16_t(i + 7), true);
        board.clearLogs();
        kittest::SleepRecorder::clear();
    }
};
} // namespace

// The document table: four records of two entries each, addresses in 16-bit units; the offline
// position follows the records queued, 12 bytes each or 16 on boards with large commands.
TEST(Executor5OfflineTest, DocumentTableAndOfflineSizes)
{
    Offline5 d(10);
    EXPECT_EQ(TestAccess::offlineCmdSize(*d.driver), 120u);
    Offline5 large(10, 119, 13);
    EXPECT_EQ(TestAccess::offlineCmdSize(*large.driver), 160u);

    // Online the table goes to the card like any list record.
    Driver5OnFakeCard online;
    online.startJob();
    const auto table = online.sent([](Executor5& x) { x.sendOfflineParam({{1, 0x10}, {2, 0x20}, {0x103, 0x2000}}); });
    ASSERT_EQ(codesOf(table), (std::vector<uint16_t>{0x0260, 0x0261, 0x0262, 0x0263}));
    EXPECT_EQ(table[0].bytes, (Bytes{0x02, 0x60, 1, 0, 0, 0x08, 2, 0, 0, 0x10, 0, 0}));
    EXPECT_EQ(table[1].bytes, (Bytes{0x02, 0x61, 0x03, 0, 0x10, 0x00, 0, 0, 0, 0, 0, 0})) << "the value's low byte";
    EXPECT_EQ(table[3].bytes, (Bytes{0x02, 0x63, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Offline the position after the table goes with the return record, and the download
    // patches the document addresses in.
    Offline5 f(0);
    f.driver->sendOfflineParam({{1, 0x10}, {2, 0x20}, {0x103, 0x2000}});
    EXPECT_EQ(TestAccess::offlineCmdSize(*f.driver), 48u);
    f.driver->sendSramBack();
    f.driver->setOfflineDocIndex(1);
    f.driver->sendOfflineBlock(0x1234, 0x1FF, true);
    SdkError error = SdkError::Success;
    f.board.setFlashBusyPolls(0);
    ASSERT_TRUE(f.driver->offlineDownload(error));
    const Bytes image = f.board.flash(0, 6 * 12);
    const auto record = [&](size_t i) { return Bytes(image.begin() + long(12 * i), image.begin() + long(12 * i + 12)); };
    EXPECT_EQ(record(0), (Bytes{0x02, 0x60, 1, 0, 0, 0, 2, 0, 0, 30, 0, 0})) << "document 1 at byte 60";
    EXPECT_EQ(record(4), (Bytes{0x2F, 0x92, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0})) << "half the 48 bytes before it";
    EXPECT_EQ(record(5), (Bytes{0x2F, 0x91, 0x12, 0x34, 0xFF, 1, 0, 0, 0, 0, 0, 0}));
}

// Addresses are patched into the table records only from a table of eight.
TEST(Executor5OfflineTest, AddressesArePatchedOnlyFromAFullTable)
{
    Driver5OnFakeCard d;
    executor::OrvCmd table(0x0262, true);
    const std::vector<uint32_t> eight = {0, 0, 0, 0, 0x200, 0x1000, 0, 0};
    TestAccess::patchOfflineAddresses(*d.driver, table, {1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(Bytes(table.data(), table.data() + 12), (Bytes{0x02, 0x62, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    TestAccess::patchOfflineAddresses(*d.driver, table, eight);
    EXPECT_EQ(Bytes(table.data(), table.data() + 12), (Bytes{0x02, 0x62, 0, 0, 0x01, 0x00, 0, 0, 0x08, 0x00, 0, 0}));
    executor::OrvCmd other(0x0242, true);
    TestAccess::patchOfflineAddresses(*d.driver, other, eight);
    EXPECT_EQ(Bytes(other.data(), other.data() + 12), (Bytes{0x02, 0x42, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// Sector erase and page program with the flash's own orders; bad addresses send nothing.
TEST(Executor5OfflineTest, FlashOrdersAndTheirRefusals)
{
    Driver5OnFakeCard d;
    d.start();
    d.board.clearLogs();
    EXPECT_TRUE(d.driver->setOfflineClearFile(4096));
    const auto erase = exchanged(d.board, 0x0115);
    ASSERT_EQ(erase.size(), 1u);
    EXPECT_EQ(Bytes(erase[0].begin() + 2, erase[0].begin() + 6), (Bytes{0x20, 0x00, 0x10, 0x00}));
    for (uint32_t bad : {4095u, 0x800000u})
        EXPECT_FALSE(d.driver->setOfflineClearFile(bad)) << bad;

    const Bytes page = kittest::counting(512);
    EXPECT_TRUE(TestAccess::writeOnePage(*d.driver, 0x1200, page.data(), 512));
    const auto written = exchanged(d.board, 0x0113);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].size(), 524u);
    EXPECT_EQ(Bytes(written[0].begin() + 2, written[0].begin() + 12), (Bytes{0x02, 0x00, 0x12, 0x00, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(written[0].begin() + 12, written[0].end()), page);
    EXPECT_EQ(d.board.flash(0x1200, 512), page);
    struct Bad {
        uint32_t address;
        uint16_t length;
    };
    for (const Bad& b : {Bad{0x1200, 300}, Bad{0x1280, 256}, Bad{0x800000, 256}})
        EXPECT_FALSE(TestAccess::writeOnePage(*d.driver, b.address, page.data(), b.length)) << b.address << " " << b.length;
    EXPECT_EQ(exchanged(d.board, 0x0113).size(), 1u) << "nothing more was sent";
    EXPECT_EQ(exchanged(d.board, 0x0115).size(), 1u);
    uint32_t size = 0;
    EXPECT_TRUE(d.driver->getOfflineRamSize(size));
    EXPECT_EQ(size, 1048576u);
}

// The download writes the whole image into the card's flash: no end mark on this board.
TEST(Executor5OfflineTest, DownloadStoresTheImage)
{
    struct Case {
        size_t records;
        std::vector<uint32_t> erases;
        size_t pages;
    };
    for (const Case& c : {Case{100, {0}, 5}, Case{350, {0, 4096}, 17}}) {
        Offline5 d(c.records);
        d.board.setFlashBusyPolls(2);
        SdkError error = SdkError::Success;
        ASSERT_TRUE(d.driver->offlineDownload(error)) << c.records;
        std::vector<uint32_t> erases;
        for (const auto& e : exchanged(d.board, 0x0115))
            erases.push_back(at5(e, 3, 3));
        EXPECT_EQ(erases, c.erases) << c.records;
        EXPECT_EQ(exchanged(d.board, 0x0113).size(), c.pages) << c.records;
        const size_t bytes = c.records * 12;
        const Bytes stored = d.board.flash(0, c.pages * 256);
        for (size_t i = 0; i < c.records; ++i) {
            ASSERT_EQ(at5(stored, 12 * i, 2), 0x2F90u) << i;
            ASSERT_EQ(at5(stored, 12 * i + 2, 2), uint32_t(i & 0xFFFF)) << i;
        }
        EXPECT_EQ(Bytes(stored.begin() + long(bytes), stored.end()), Bytes(c.pages * 256 - bytes, 0xFF)) << "filled, no end mark";
    }
    // A flash that stays busy ends the download.
    Offline5 busy(10);
    busy.board.setFlashBusyPolls(100000);
    SdkError error = SdkError::Success;
    EXPECT_FALSE(busy.driver->offlineDownload(error));
    EXPECT_EQ(error, SdkError::Timeout);
    // An erase the card does not answer ends it too.
    Offline5 mute(10);
    mute.board.setSilent(0x0115, 2);
    EXPECT_FALSE(mute.driver->offlineDownload(error));
    EXPECT_EQ(error, SdkError::WriteFailed);
    EXPECT_TRUE(exchanged(mute.board, 0x0113).empty());
}

// Grid values by table type, the size check, and the switch.
TEST(Executor5OfflineTest, GridTableValuesAndSize)
{
    Driver5OnFakeCard d;
    d.startJob();
    EXPECT_EQ(d.driver->sendGridCorrectCoeff(kittest::zeroGrid(4224), 1), SdkError::InvalidArgument);
    EXPECT_EQ(d.kit->count("grid correct coeff size error:4224"), 1u);
    d.driver->exeCurCmd(false);
    EXPECT_TRUE(d.board.records().empty());

    auto coeff = kittest::zeroGrid(4225);
    coeff.coeffs[66] = {1.5f, -1.5f};
    coeff.coeffs[67] = {40000.0f, -40000.0f};
    struct Case {
        int type;
        uint32_t x66, y66, x67, y67;
    };
    for (const Case& c : {Case{1, 6144u + 0x80000000u, 0x80000000u - 6144u, 0x80000000u + 163840000u, 0x80000000u - 163840000u},
                          Case{0, 0x80018000u, 0x7FFE8000u, 0xFFFF0000u, 0x00000000u}}) {
        d.board.clearLogs();
        ASSERT_EQ(d.driver->sendGridCorrectCoeff(coeff, c.type), SdkError::Success);
        const auto records = d.board.records();
        ASSERT_EQ(records.size(), 4225u);
        EXPECT_EQ(records[66].bytes[2], 1u) << "column";
        EXPECT_EQ(records[66].bytes[3], 1u) << "row";
        EXPECT_EQ(at5(records[66].bytes, 4, 4), c.x66) << c.type;
        EXPECT_EQ(at5(records[66].bytes, 8, 4), c.y66) << c.type;
        EXPECT_EQ(at5(records[67].bytes, 4, 4), c.x67) << c.type;
        EXPECT_EQ(at5(records[67].bytes, 8, 4), c.y67) << c.type;
    }
    const auto on = d.sent([](Executor5& x) { EXPECT_EQ(x.sendGridCorrect(true), SdkError::Success); });
    ASSERT_EQ(codesOf(on), (std::vector<uint16_t>{0x0410}));
    EXPECT_EQ(on[0].bytes[2], 1u);
}

namespace {
// Stops the driver at its first pause once the card holds the switch-off and ten whole rows.
std::atomic<executor::Executor*> stopFiveOnSleep{nullptr};
std::atomic<const kittest::FakeBoard5*> watchedFive{nullptr};
constexpr size_t kTenRowsOf65 = 1 + 10 * 65;
void stopFiveAfterTenRows(uint32_t)
{
    if (watchedFive.load()->records().size() < kTenRowsOf65)
        return;
    if (auto* driver = stopFiveOnSleep.exchange(nullptr))
        TestAccess::setStopRun(*driver, true);
}
} // namespace

// A table cut short by a stop reports the interruption and is never switched on.
TEST(Executor5OfflineTest, GridUploadCutShortIsNeverSwitchedOn)
{
    param::GalvoParam galvo;
    galvo.corType = param::GalvoCorType::Grid;
    ASSERT_TRUE(executor::CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, param::GalvoBox{}));
    Driver5OnFakeCard d;
    d.startJob();
    // Every other state poll finds the cache full, so the driver pauses before every packet.
    std::vector<uint8_t> free;
    for (int i = 0; i < 400; ++i)
        free.insert(free.end(), {0, 255});
    d.board.setFreeCache(free);
    stopFiveOnSleep = d.driver.get();
    watchedFive = &d.board;
    {
        const utils::_impl::ScopedSleepFunction stopping(&stopFiveAfterTenRows);
        EXPECT_EQ(d.driver->sendGridCorrectParam(galvo), SdkError::Interrupted);
    }
    d.driver->setStartMark();
    d.driver->exeCurCmd(false);
    const auto records = d.board.records();
    ASSERT_GE(records.size(), kTenRowsOf65);
    EXPECT_LT(records.size(), kTenRowsOf65 + 2 * 65) << "the rest of the table stays unsent";
    EXPECT_EQ(records.front().code, 0x0410);
    EXPECT_EQ(records.front().bytes[2], 0) << "switched off first";
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].code, 0x0411) << i << ": never switched on";
        EXPECT_EQ(records[i].bytes[3] * 65 + records[i].bytes[2], int(i - 1)) << "rows in order";
    }

    Driver5OnFakeCard whole;
    whole.startJob();
    EXPECT_EQ(whole.driver->sendGridCorrectParam(galvo), SdkError::Success);
    whole.driver->exeCurCmd(false);
    const auto all = whole.board.records();
    ASSERT_EQ(all.size(), 4227u);
    EXPECT_EQ(all.back().code, 0x0410);
    EXPECT_EQ(all.back().bytes[2], 1) << "the whole table is switched on";
}
