#include "executor/driver/Executor.h"

#include "driver/ExecutorModule.h"
#include "driver/FlashGeometry.h"
#include "executor/calib/CalibFunc.h"
#include "utils/thread/Thread.h"

#include <algorithm>

namespace executor {

namespace {

using flash::kPageBytes;
using flash::kSectorBytes;
constexpr size_t kEndMarkBytes = 24;  // protocol-7 cards find the end of a stored job by it
constexpr uint32_t kFlashPollMs = 10;
// The longest a sector erase or page write may keep the flash busy before the download gives up.
constexpr uint32_t kFlashBusyLimitMs = 5000;

} // namespace

void Executor::setOfflineDocIndex(unsigned char index)
{
    uint32_t size = 0;
    getOfflineCmdSize(size);
    if (offlineDocAddr.size() < 8)
        offlineDocAddr.resize(8, 0);
    offlineDocAddr[index % 8] = size;
}

// Polls until the flash is idle; a flash that stays busy past the limit fails the download.
bool Executor::waitWhileFlashBusy()
{
    for (uint32_t waited = 0; getDevFlashState(true); waited += kFlashPollMs) {
        if (waited >= kFlashBusyLimitMs)
            return false;
        utils::Thread::sleep(kFlashPollMs);
    }
    return true;
}

// One flash order: refused, or a flash that stays busy after it, ends the download.
bool Executor::flashOrderDone(bool accepted, const char* order, SdkError& error)
{
    if (!accepted) {
        utils::Logger(utils::LogLevel::Error, kDriverModule, "Executor::OfflineDownload %s fail", order);
        error = SdkError::WriteFailed;
        return false;
    }
    if (!waitWhileFlashBusy()) {
        logDriverError("Executor::OfflineDownload flash busy too long");
        error = SdkError::Timeout;
        return false;
    }
    return true;
}

bool Executor::writeOfflineImage(const std::vector<uint8_t>& image, SdkError& error)
{
    const auto pages = static_cast<uint16_t>((image.size() + kPageBytes - 1) / kPageBytes);
    for (uint16_t number = 1; number <= pages; ++number) {
        const uint32_t offset = kPageBytes * (number - 1u);
        if (offset % kSectorBytes == 0 && !flashOrderDone(setOfflineClearFile(offset), "erase", error))
            return false;
        std::vector<uint8_t> page(kPageBytes, 0xFF);
        std::copy_n(image.begin() + offset, std::min<size_t>(kPageBytes, image.size() - offset), page.begin());
        if (!flashOrderDone(setOfflineWriteOnePage(pages, number, offset, page.data(), kPageBytes), "page write", error))
            return false;
    }
    return true;
}

bool Executor::offlineDownload(SdkError& error)
{
    if (!offlineMode) {
        error = SdkError::NeedsOfflineMode;
        return false;
    }
    if (!transfer) {
        error = SdkError::NoTransport;
        return false;
    }
    if (!isEnable())
        return true;
    if (!isBindByMe()) {
        logDriverError("Executor::OfflineDownload not bind");
        error = SdkError::NotBound;
        return false;
    }
    for (size_t i = 0; i < offlineCmdList.count(); ++i)
        modifyOfflineAddr(&offlineCmdList.at(i), offlineDocAddr);
    if (offlineCmdList.byteCount() > sramMaxSize) {
        logDriverError("Executor::OfflineDownload cmdlist size big than sram size");
        error = SdkError::ListTooLarge;
        return false;
    }
    uint32_t length = 0;
    std::vector<uint8_t> image = offlineCmdList.takeChunk(sramMaxSize, length);
    if (image.empty()) {
        logDriverError("Executor::OfflineDownload no data to download");
        error = SdkError::NothingToDownload;
        return false;
    }
    if (protVer == 7)
        image.insert(image.end(), kEndMarkBytes, 0xFF);
    return writeOfflineImage(image, error);
}

SdkError Executor::sendGridCorrectParam(const param::GalvoParam& galvo)
{
    GalvoGridAfterPara after{double(galvo.rotateAngle), double(galvo.offset.x), double(galvo.offset.y)};
    GalvoGridCorCoeff coeff;
    if (!CalibFunc::gridCorCompute(galvo.gridCorPar, &after, &coeff, nullptr))
        return SdkError::InvalidArgument;
    sendGridCorrect(false);
    const SdkError result = sendGridCorrectCoeff(coeff, galvo.nResolution == 0xFFFFF ? 1 : 0);
    // A table cut short must not be switched on: the card would mark at wrong positions.
    if (result == SdkError::Success)
        sendGridCorrect(true);
    return result;
}

} // namespace executor
