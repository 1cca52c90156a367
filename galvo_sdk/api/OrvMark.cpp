#include "OrvMark.h"

#include "KitLogFolder.h"
#include "OrvLog.h"
#include "transfer/Transfer.h"
#include "utils/Utils.h"
#include "utils/string/JsonObject.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

// The log service of the library: daily text files in the host's state folder (KitLogFolder.h).
std::string logConfiguration(bool debugLogging, const std::string& folder)
{
    utils::JsonObject config{utils::JsonSave()};
    config.set("level", uint8_t(debugLogging ? 0 : 1));
    config.set("monotonic", false);
    config.set("realtimeWrite", true);
    config.set("directory", folder);
    return config.stringfy();
}

} // namespace

OrvMark::OrvMark() = default;

OrvMark::~OrvMark()
{
    stop();
}

SdkError OrvMark::start(bool debugLogging, DebugCallback callback, void* userData)
{
    // A log that cannot be kept in a folder of the user's own (no home, a planted link) is not
    // kept at all; the rest of the start goes on.
    utils::InitParam init;
    init.logConfig = logConfiguration(debugLogging, kitLogFolder());
    utils::load(init);
    // After the log's start: before it, the line would go to the console service of a fresh load.
    line().write("initDll");
    m_shared->setDebugCallback(callback, userData);
    m_usbDevices.clear();
    Transfer::getDeviceList(CommType_USB, m_usbDevices, true, 0);
    for (uint32_t i = 0; i < m_usbDevices.size(); ++i)
        assignCard(i, i);
    return SdkError::Success;
}

void OrvMark::stop()
{
    for (auto& [card, held] : m_markers) {
        held->stopWorker();
        held->releaseDriver();
    }
    m_markers.clear();
    m_cards.clear();
}

std::shared_ptr<CardMarker> OrvMark::marker(uint32_t card) const
{
    const auto found = m_markers.find(card);
    return found == m_markers.end() ? nullptr : found->second;
}

SdkError OrvMark::registerCard(uint32_t card, const DevPar& dev, const char* logFormat)
{
    m_cards.emplace(card, dev);
    if (!m_markers.count(card)) {
        auto made = std::make_shared<CardMarker>(card, m_shared);
        const uint32_t worker = made->startWorker(made);
        line().printf(logFormat, int(worker), int(utils::Thread::threadID()));
        m_markers.emplace(card, std::move(made));
    }
    return acquireCard(card);
}

SdkError OrvMark::acquireCard(uint32_t card)
{
    line().printf("acquireCard:%d", int(card));
    const auto found = m_cards.find(card);
    if (found == m_cards.end())
        return SdkError::OutOfRange;
    const std::shared_ptr<CardMarker> held = marker(card);
    if (!held)
        return SdkError::NotInitialised;
    return held->acquire(found->second);
}

SdkError OrvMark::releaseCard(uint32_t card)
{
    line().printf("releaseCard:%d", int(card));
    if (!known(card))
        return SdkError::OutOfRange;
    const std::shared_ptr<CardMarker> held = marker(card);
    if (!held || !held->hasDriver())
        return SdkError::NotInitialised;
    held->stopWorker();
    held->releaseDriver();
    m_markers.erase(card);
    return SdkError::Success;
}

void OrvMark::dropMarker(uint32_t card)
{
    if (const std::shared_ptr<CardMarker> held = marker(card)) {
        held->stopWorker();
        held->releaseDriver();
    }
    m_markers.erase(card);
}

SdkError OrvMark::selectCard(uint32_t card)
{
    line().printf("selectCard:%d", int(card));
    if (!known(card))
        return SdkError::OutOfRange;
    const std::shared_ptr<CardMarker> held = marker(card);
    if (!held)
        return SdkError::NotInitialised;
    return acquireCard(card);
}

SdkError OrvMark::serialNumber(uint32_t card, char* buffer, int64_t length) const
{
    return onDriver(card, [&](CardMarker& m) {
        if (length <= 0 || !buffer)
            return SdkError::Success;
        const std::string id = m.driver()->getDevID();
        const size_t count = std::min(id.size(), size_t(length - 1));
        std::memcpy(buffer, id.data(), count);
        buffer[count] = '\0';
        return SdkError::Success;
    });
}

} // namespace orv
