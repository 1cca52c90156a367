#include "executor/calib/CalibFunc.h"
#include "executor/driver/DriverOnFakeCard.h"

#include <gtest/gtest.h>

#include <atomic>

using kittest::DriverOnFakeCard;
using Bytes = std::vector<uint8_t>;
using kittest::exchanged;
using kittest::slice;

namespace {

// The protocol-7 driver with its protected flash steps opened to the tests.
struct Open7 : executor::Executor7 {
    using Executor7::modifyOfflineAddr;
    using Executor7::setOfflineWriteOnePage;
};



// A started driver in offline mode holding n 20-byte warning-input records (distinct bytes).
struct OfflineJob : DriverOnFakeCard {
    explicit OfflineJob(size_t records)
    {
        start();
        driver->setOfflineMode(true);
        for (uint32_t i = 0; i < records; ++i)
            driver->sendOfflineWarnIo(i, i * 3 + 1, ~i, i << 8);
        board.clearLogs();
        kittest::SleepRecorder::clear();
    }
};
} // namespace

TEST(Executor7OfflineTest, DocumentTableTakesEightEntries)
{
    struct Case {
        size_t entries;
        std::vector<Bytes> payloads;  // of 0x0260 .. 0x0263
    };
    const Bytes zero(16, 0);
    const Case cases[] = {
        {3,
         {{1, 0, 0, 0, 0, 0, 0, 0x08, 2, 0, 0, 0, 0, 0, 0, 0x10}, {3, 0, 0, 0, 0, 0, 0, 0x18, 0, 0, 0, 0, 0, 0, 0, 0}, zero, zero}},
        {10,
         {{1, 0, 0, 0, 0, 0, 0, 0x08, 2, 0, 0, 0, 0, 0, 0, 0x10},
          {3, 0, 0, 0, 0, 0, 0, 0x18, 4, 0, 0, 0, 0, 0, 0, 0x20},
          {5, 0, 0, 0, 0, 0, 0, 0x28, 6, 0, 0, 0, 0, 0, 0, 0x30},
          {7, 0, 0, 0, 0, 0, 0, 0x38, 8, 0, 0, 0, 0, 0, 0, 0x40}}},
    };
    for (const Case& c : cases) {
        DriverOnFakeCard d;
        d.startJob();
        std::vector<executor::OfflineParam> entries;
        for (uint32_t i = 1; i <= c.entries; ++i)
            entries.push_back({i, i * 16});
        const auto records = d.sent([&](auto& e) { e.sendOfflineParam(entries); });
        ASSERT_EQ(records.size(), 4u) << c.entries;
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(records[i].code, 0x0260 + i);
            EXPECT_EQ(kittest::payloadOf(records[i]), c.payloads[i]) << c.entries << " entries, record " << i;
        }
    }
}

TEST(Executor7OfflineTest, DocumentAddressesArePatchedOnlyFromAFullTable)
{
    Open7 driver;
    executor::OrvCmd table(0x0261, false);
    table.setDataLength(16);
    executor::OrvCmd other(0x0291, false);
    other.setDataLength(16);
    const Bytes before(table.data(), table.data() + table.length());
    driver.modifyOfflineAddr(&table, {2, 4, 6, 8, 10, 12, 14});
    EXPECT_EQ(Bytes(table.data(), table.data() + table.length()), before) << "seven entries change nothing";
    driver.modifyOfflineAddr(&table, {2, 4, 0x600, 0x802, 10, 12, 14, 16});
    EXPECT_EQ(slice(Bytes(table.data(), table.data() + 20), 8, 4), (Bytes{0, 0, 0x03, 0}));
    EXPECT_EQ(slice(Bytes(table.data(), table.data() + 20), 16, 4), (Bytes{0, 0, 0x04, 0x01}));
    const Bytes otherBefore(other.data(), other.data() + other.length());
    driver.modifyOfflineAddr(&other, {2, 4, 6, 8, 10, 12, 14, 16});
    EXPECT_EQ(Bytes(other.data(), other.data() + other.length()), otherBefore);
}

TEST(Executor7OfflineTest, SectorEraseAndPageWriteRefuseBadAddresses)
{
    DriverOnFakeCard d;
    d.driver.reset(new Open7);
    d.driver->setTransfer(d.link.get());
    d.start();
    d.board.clearLogs();
    auto& open = static_cast<Open7&>(*d.driver);
    EXPECT_TRUE(open.setOfflineClearFile(0x1000));
    EXPECT_FALSE(open.setOfflineClearFile(0x1001));
    EXPECT_FALSE(open.setOfflineClearFile(0x800000));
    const auto erases = exchanged(d.board, 0xAAA4);
    ASSERT_EQ(erases.size(), 1u);
    EXPECT_EQ(slice(erases[0], 4, 4), (Bytes{0x20, 0x00, 0x10, 0x00}));

    Bytes page(256);
    for (size_t i = 0; i < page.size(); ++i)
        page[i] = uint8_t(i * 7);
    EXPECT_TRUE(open.setOfflineWriteOnePage(10, 3, 0x200, page.data(), 256));
    EXPECT_FALSE(open.setOfflineWriteOnePage(10, 3, 0x201, page.data(), 256));
    EXPECT_FALSE(open.setOfflineWriteOnePage(10, 3, 0x800000, page.data(), 256));
    EXPECT_FALSE(open.setOfflineWriteOnePage(10, 3, 0x200, page.data(), 255));
    const auto pages = exchanged(d.board, 0xAAA0);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 264u);
    EXPECT_EQ(slice(pages[0], 0, 8), (Bytes{0xAA, 0xA0, 0, 0, 0x00, 0x0A, 0x00, 0x03}));
    EXPECT_EQ(slice(pages[0], 8, 256), page);
    EXPECT_EQ(d.board.flash(512, 256), page) << "the card places page 3 at 512";
    uint32_t size = 0;
    EXPECT_TRUE(open.getOfflineRamSize(size));
    EXPECT_EQ(size, 8u << 20);
}

TEST(Executor7OfflineTest, DownloadErasesEachSectorAndWritesEveryPage)
{
    struct Case {
        size_t records;
        size_t pages;
        std::vector<uint32_t> erases;
    };
    for (const Case& c : {Case{50, 4, {0}}, Case{205, 17, {0, 4096}}}) {
        OfflineJob d(c.records);
        Bytes image;
        for (uint32_t i = 0; i < c.records; ++i)
            for (uint32_t v : {i, i * 3 + 1, ~i, i << 8})
                for (int b = 0; b < 4; ++b)
                    image.push_back(uint8_t(v >> (8 * b)));
        SdkError error = SdkError::Success;
        ASSERT_TRUE(d.driver->offlineDownload(error)) << c.records;
        EXPECT_EQ(error, SdkError::Success);
        const auto erases = exchanged(d.board, 0xAAA4);
        ASSERT_EQ(erases.size(), c.erases.size()) << c.records;
        for (size_t i = 0; i < erases.size(); ++i)
            EXPECT_EQ(kittest::valueAt({0, erases[i]}, 5, 3), c.erases[i]);
        const auto pages = exchanged(d.board, 0xAAA0);
        ASSERT_EQ(pages.size(), c.pages) << c.records;
        EXPECT_EQ(pages.back()[5], c.pages) << "every page carries the page count";
        EXPECT_EQ(pages.back()[7], c.pages);
        // The records of the job with their 4-byte headers, then the end mark, then erased flash.
        const Bytes stored = d.board.flash(0, 256 * c.pages);
        size_t at = 0;
        for (uint32_t i = 0; i < c.records; ++i, at += 20) {
            ASSERT_EQ(slice(stored, at, 4), (Bytes{0x02, 0x94, 20, 0})) << i;
            ASSERT_EQ(slice(stored, at + 4, 16), slice(image, 16 * i, 16)) << i;
        }
        EXPECT_EQ(slice(stored, at, stored.size() - at), Bytes(stored.size() - at, 0xFF));
    }
}

TEST(Executor7OfflineTest, DownloadStopsAtTheFirstFailure)
{
    struct Case {
        const char* what;
        std::function<void(kittest::FakeBoard7&)> script;
        SdkError error;
        size_t pages;
    };
    const Case cases[] = {
        {"refused erase", [](auto& b) { b.setStatus(0xAAA4, 1); }, SdkError::WriteFailed, 0},
        {"refused second page", [](auto& b) { b.setStatusSequence(0xAAA0, {0, 1}); }, SdkError::WriteFailed, 2},
        {"flash busy for good", [](auto& b) { b.setFlashBusyPolls(1 << 30); }, SdkError::Timeout, 0},
    };
    for (const Case& c : cases) {
        OfflineJob d(50);
        c.script(d.board);
        SdkError error = SdkError::Success;
        EXPECT_FALSE(d.driver->offlineDownload(error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(exchanged(d.board, 0xAAA0).size(), c.pages) << c.what;
        EXPECT_LE(kittest::SleepRecorder::countOf(10), 501u) << c.what << ": the busy wait has its limit";
    }
    executor::Executor7 alone;
    alone.setOfflineMode(true);
    SdkError error = SdkError::Success;
    EXPECT_FALSE(alone.offlineDownload(error));
    EXPECT_EQ(error, SdkError::NoTransport);
    alone.setOfflineMode(false);
    EXPECT_FALSE(alone.offlineDownload(error));
    EXPECT_EQ(error, SdkError::NeedsOfflineMode);
}

TEST(Executor7OfflineTest, DocumentIndexRecordsTheListSize)
{
    OfflineJob d(3);
    d.driver->setOfflineDocIndex(9);
    d.driver->sendOfflineParam({{1, 0}, {2, 0}});
    SdkError error = SdkError::Success;
    ASSERT_TRUE(d.driver->offlineDownload(error));
    const Bytes stored = d.board.flash(60, 20);
    EXPECT_EQ(slice(stored, 0, 2), (Bytes{0x02, 0x60}));
    EXPECT_EQ(slice(stored, 16, 4), (Bytes{0, 0, 0, 30})) << "entry 1 holds byte 60, sent as 30";
}

TEST(Executor7OfflineTest, GridTableValuesAndSize)
{
    struct Case {
        int type;
        float x, y;
        uint32_t wx, wy;
    };
    const Case cases[] = {
        {0, 1.5f, -1.5f, 0x80018000, 0x7FFE8000},
        {0, 40000.0f, -40000.0f, 0xFFFF0000, 0x00000000},
        {1, 1.5f, 1e9f, 0x80001800, 0xFFFFF000},
        {2, 1.5f, 1e9f, 0x80000180, 0xFFFFFF00},
    };
    for (const Case& c : cases) {
        DriverOnFakeCard d;
        d.startJob();
        auto coeff = kittest::zeroGrid(4225);
        coeff.coeffs[66] = {c.x, c.y};
        SdkError result = SdkError::NotSupported;
        const auto records = d.sent([&](auto& e) { result = e.sendGridCorrectCoeff(coeff, c.type); });
        EXPECT_EQ(result, SdkError::Success);
        ASSERT_EQ(records.size(), 4225u);
        EXPECT_EQ(records[66].code, 0x02A5);
        EXPECT_EQ(records[66].bytes.size(), 14u);
        EXPECT_EQ(records[66].bytes[4], 1) << "column";
        EXPECT_EQ(records[66].bytes[5], 1) << "row";
        EXPECT_EQ(kittest::valueAt(records[66], 6, 4), c.wx) << c.type << " " << c.x;
        EXPECT_EQ(kittest::valueAt(records[66], 10, 4), c.wy) << c.type << " " << c.y;
        EXPECT_EQ(kittest::valueAt(records[0], 6, 4), 0x80000000u);
    }
    DriverOnFakeCard d;
    d.startJob();
    SdkError result = SdkError::Success;
    EXPECT_TRUE(d.sent([&](auto& e) { result = e.sendGridCorrectCoeff(kittest::zeroGrid(4224), 0); }).empty());
    EXPECT_EQ(result, SdkError::InvalidArgument);
}

namespace {
// Stops the driver at its first pause once the card holds the switch-off and ten whole rows.
std::atomic<executor::Executor*> stopOnSleep{nullptr};
std::atomic<const kittest::FakeBoard7*> watchedBoard{nullptr};
constexpr size_t kTenRows = 1 + 10 * 65;
void stopAfterTenRows(uint32_t)
{
    if (watchedBoard.load()->records().size() < kTenRows)
        return;
    if (auto* driver = stopOnSleep.exchange(nullptr))
        executor::_impl::TestAccess::setStopRun(*driver, true);
}
} // namespace

TEST(Executor7OfflineTest, GridUploadCutShortIsNeverSwitchedOn)
{
    DriverOnFakeCard d;
    d.startJob();
    param::GalvoParam galvo;
    galvo.corType = param::GalvoCorType::Grid;
    ASSERT_TRUE(executor::CalibFunc::gridCorCtrlPosCompute(galvo.gridCorPar, param::GalvoBox{}));
    // Every other state poll finds the cache full, so the driver pauses before every packet.
    std::vector<uint32_t> free;
    for (int i = 0; i < 400; ++i)
        free.insert(free.end(), {0, 4095});
    d.board.setFreeCacheKB(free);
    stopOnSleep = d.driver.get();
    watchedBoard = &d.board;
    {
        const utils::_impl::ScopedSleepFunction stopping(&stopAfterTenRows);
        EXPECT_EQ(d.driver->sendGridCorrectParam(galvo), SdkError::Interrupted);
    }
    d.driver->exeCurCmd(false);
    const auto records = d.board.records();
    ASSERT_GE(records.size(), kTenRows);
    EXPECT_LT(records.size(), kTenRows + 2 * 65) << "the rest of the table stays unsent";
    EXPECT_EQ(records.front().code, 0x02A4);
    EXPECT_EQ(records.front().bytes[4], 0) << "switched off first";
    for (size_t i = 1; i < records.size(); ++i) {
        ASSERT_EQ(records[i].code, 0x02A5) << i << ": never switched on";
        EXPECT_EQ(records[i].bytes[5] * 65 + records[i].bytes[4], int(i - 1)) << "rows in order";
    }

    DriverOnFakeCard whole;
    whole.startJob();
    EXPECT_EQ(whole.driver->sendGridCorrectParam(galvo), SdkError::Success);
    whole.driver->exeCurCmd(false);
    const auto all = whole.board.records();
    ASSERT_EQ(all.size(), 4227u);
    EXPECT_EQ(all.back().code, 0x02A4);
    EXPECT_EQ(all.back().bytes[4], 1) << "the whole table is switched on";
}
