#include "CardMarker.h"

#include "OrvLog.h"
#include "utils/network/IPv4Helper.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace orv {

namespace {

constexpr uint32_t kCardPort = 2000;
constexpr uint32_t kReplyTimeoutMs = 200;
constexpr size_t kPenCount = 256;

uint32_t hostOrder(const std::string& text)
{
    uint32_t value = 0;
    utils::IPv4Helper::strIP2HostInt(text.c_str(), value);
    return value;
}

} // namespace

CardMarker::CardMarker(uint32_t cardNo, std::shared_ptr<LibraryShared> shared)
    : m_cardNo(cardNo), m_shared(std::move(shared))
{
    m_penArray.resize(kPenCount);
    m_lists[0].number = 0;
    m_lists[1].number = 1;
}

CardMarker::~CardMarker()
{
    stopWorker();
    releaseDriver();
}

param::PenParam& CardMarker::currentPen()
{
    return m_penArray.front();
}

uint32_t CardMarker::startWorker(const std::shared_ptr<CardMarker>& self)
{
    m_stop = false;
    m_worker = std::make_shared<utils::ThreadMaker<void>>([self] { self->executeListCore(); });
    m_worker->start();
    for (int i = 0; i < 200 && m_worker->id() == 0 && m_worker->isRunning(); ++i)
        utils::Thread::sleep(1);
    return m_worker->id();
}

// The stop flag and the quit request go out before the wake-up, and the wake-up under the run
// mutex, so the worker either sees them before it waits or is woken by them.
void CardMarker::stopWorker()
{
    m_pause = false;
    m_loop = false;
    m_stop = true;
    if (!m_worker)
        return;
    m_worker->stop();
    {
        std::lock_guard guard(m_mutex);
        m_cond.notify_all();
    }
    m_worker->stopAndJoin();
    m_worker.reset();
}

SdkError CardMarker::acquire(DevPar dev)
{
    if (m_executor && !m_initFailure)
        return SdkError::Success;
    if (!m_executor) {
        releaseDriver();
        auto protocol = static_cast<BOARD_PROTOCOL>(dev.protocol);
        if (dev.commType != CommType_UDP) {
            UsbControlParam usb;
            usb.devIndex = dev.devIndex;
            m_transfer.reset(Transfer::create(CommType_USB, &usb, BOARD_PROTOCOL_5));
            if (executor::Executor::getProtocol(m_transfer.get(), protocol))
                dev.protocol = protocol;
        } else {
            UdpControlParam udp;
            udp.hostIp = hostOrder(dev.localIp);
            udp.cardIp = hostOrder(dev.ip);
            udp.cardPort = kCardPort;
            udp.timeout = kReplyTimeoutMs;
            m_transfer.reset(Transfer::create(CommType_UDP, &udp, protocol));
        }
        m_executor.reset(executor::Executor::create(static_cast<BOARD_PROTOCOL>(dev.protocol)));
        if (!m_executor)
            return SdkError::Success;
        m_executor->setTransfer(m_transfer.get());
    }
    const SdkError result = m_executor->init(dev, true, false);
    if (result == SdkError::Success) {
        m_initFailure.reset();
        executor::DevInfo info;
        m_executor->getDevInfo(info);
        const auto& v = info.sysInfo.fpgaVersion;
        line().printf("FPGA ver:%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
        return result;
    }
    m_initFailure = result;
    if (result == SdkError::BoundByOtherHost)
        line(utils::LogLevel::Error).write("acquireCard EXECUTOR_NOT_BINDME");
    return result;
}

void CardMarker::releaseDriver()
{
    if (m_executor)
        m_executor->unInit();
    m_executor.reset();
    m_transfer.reset();
    m_initFailure.reset();
}

CommandList* CardMarker::mainList(uint32_t list)
{
    auto found = m_lists.find(list);
    return found == m_lists.end() ? nullptr : &found->second;
}

SdkError CardMarker::setStartListPos(uint32_t list, uint32_t position)
{
    CommandList* target = mainList(list);
    if (!target)
        return SdkError::OutOfRange;
    if (!m_executor)
        return SdkError::NotInitialised;
    target->entries.resize(position);
    target->inputPointer = 0;
    target->open = true;
    m_listOpen = true;
    m_listNo = int32_t(list);
    line().printf("setStartListPos cardNo=%d listNo=%d", int(m_cardNo), int(list));
    return SdkError::Success;
}

SdkError CardMarker::loadList(uint32_t list, uint32_t position)
{
    CommandList* target = mainList(list);
    if (!target)
        return SdkError::OutOfRange;
    if (target->busy)
        return SdkError::CardBusy;
    if (target->open)
        return SdkError::AlreadyLoaded;
    target->entries.resize(position);
    target->inputPointer = 0;
    target->open = true;
    m_listOpen = true;
    m_listNo = int32_t(list);
    line().printf("loadList cardNo=%d listNo=%d", int(m_cardNo), int(list));
    return SdkError::Success;
}

namespace {

SdkError openSecondary(std::map<uint32_t, CommandList>& lists, uint32_t number)
{
    CommandList& target = lists[number];
    if (target.open)
        return SdkError::AlreadyLoaded;
    target.entries.clear();
    target.number = number;
    target.inputPointer = 0;
    target.open = true;
    return SdkError::Success;
}

} // namespace

SdkError CardMarker::loadSub(uint32_t index)
{
    std::lock_guard guard(m_paramMutex);
    const SdkError result = openSecondary(m_subs, index);
    if (result == SdkError::Success) {
        m_subOpen = true;
        m_subNo = index;
        line().printf("loadSub cardNo=%d index=%d", int(m_cardNo), int(index));
    }
    return result;
}

SdkError CardMarker::loadChar(uint32_t code)
{
    std::lock_guard guard(m_paramMutex);
    const SdkError result = openSecondary(m_chars, code);
    if (result == SdkError::Success) {
        m_charOpen = true;
        m_charNo = code;
        line().printf("loadChar cardNo=%d ch=%d", int(m_cardNo), int(code));
    }
    return result;
}

SdkError CardMarker::listReturn()
{
    std::lock_guard guard(m_paramMutex);
    if (m_charOpen) {
        m_chars[m_charNo].open = false;
        m_charOpen = false;
    } else if (m_subOpen) {
        m_subs[m_subNo].open = false;
        m_subOpen = false;
    } else {
        return SdkError::NotOpen;
    }
    return SdkError::Success;
}

CommandList* CardMarker::openList()
{
    std::lock_guard guard(m_paramMutex);
    return findOpenList();
}

CommandList* CardMarker::findOpenList()
{
    if (m_charOpen)
        return &m_chars[m_charNo];
    if (m_subOpen)
        return &m_subs[m_subNo];
    if (m_listOpen)
        return mainList(uint32_t(m_listNo.load()));
    return nullptr;
}

SdkError CardMarker::append(const ListEntry& entry, int32_t units)
{
    std::unique_lock guard(m_paramMutex);
    CommandList* list = findOpenList();
    if (!list)
        return SdkError::NotOpen;
    list->entries.push_back(entry);
    guard.unlock();
    if (units == 0)
        return SdkError::Success;
    if (!m_executor)
        return SdkError::NotInitialised;
    // A job of far moves would carry the estimate past the counter's range: it stays at the top.
    const int64_t pointer = int64_t(list->inputPointer) + int64_t(units) * unit();
    list->inputPointer = int32_t(std::clamp<int64_t>(pointer, 0, std::numeric_limits<int32_t>::max()));
    return SdkError::Success;
}

SdkError CardMarker::setEndOfList()
{
    std::lock_guard guard(m_paramMutex);
    CommandList* list = findOpenList();
    if (!list)
        return SdkError::NotOpen;
    const size_t before = list->entries.size();
    list->entries.push_back(ListEntry::of(EntryKind::EndOfList));
    list->open = false;
    m_listOpen = false;
    line().printf("setEndOfList cardNo=%d size=%d", int(m_cardNo), int(before));
    return SdkError::Success;
}

std::optional<CardMarker::ListMark> CardMarker::openListMark()
{
    std::lock_guard guard(m_paramMutex);
    const CommandList* list = findOpenList();
    if (!list)
        return std::nullopt;
    return ListMark{list->entries.size(), list->inputPointer};
}

void CardMarker::rollBackTo(ListMark mark)
{
    std::lock_guard guard(m_paramMutex);
    if (CommandList* list = findOpenList(); list && list->entries.size() >= mark.entries) {
        list->entries.resize(mark.entries);
        list->inputPointer = mark.inputPointer;
    }
}

int32_t CardMarker::inputPointer() const
{
    const int32_t list = m_listNo;
    auto found = m_lists.find(uint32_t(list));
    return list < 0 || found == m_lists.end() ? 0 : found->second.inputPointer;
}

void CardMarker::autoChangePos(int32_t position)
{
    line().printf("autoChangePos cardNo=%d pos=%d", int(m_cardNo), int(position));
    if (CommandList* list = m_listNo >= 0 ? mainList(uint32_t(m_listNo.load())) : nullptr)
        list->autoChangePos = position;
}

SdkError CardMarker::executeListPos(uint32_t list, uint32_t position)
{
    CommandList* target = mainList(list);
    if (!target)
        return SdkError::OutOfRange;
    if (!m_executor)
        return SdkError::NotInitialised;
    line().printf("executeListPos size=%d", int(target->entries.size()));
    m_stop = false;
    line().write("CardMarker::executeList pos=").write(position);
    std::lock_guard guard(m_mutex);
    executor::DevBaseState state;
    m_executor->getDevState(state, true);
    if (!state.bConnected)
        return SdkError::CardStatusUnreadable;
    if (!state.bFinished)
        return SdkError::CardBusy;
    m_curList = target;
    m_lastError = 0;  // a new run: the last one's error no longer stands
    m_shared->resetGcode();
    target->busy = true;
    m_startPos = position;
    m_cond.notify_all();
    return SdkError::Success;
}

SdkError CardMarker::pause()
{
    if (!m_executor)
        return SdkError::NotInitialised;
    m_pause = true;
    m_executor->setPauseMark();
    line().printf("pauseList cardNo=%d ", int(m_cardNo));
    return SdkError::Success;
}

SdkError CardMarker::restart()
{
    if (!m_executor)
        return SdkError::NotInitialised;
    m_executor->setResumeMark();
    m_pause = false;
    return SdkError::Success;
}

SdkError CardMarker::stopExecution()
{
    if (!m_executor)
        return SdkError::NotInitialised;
    const bool accepted = m_executor->setStopMark();
    m_pause = false;
    m_stop = true;
    m_loop = false;
    m_cond.notify_all();
    line().printf("stopExecution cardNo=%d", int(m_cardNo));
    return accepted ? SdkError::Success : resetAgain();
}

// A card that refused or missed the reset may still be running what its cache holds: one more
// try, then the caller learns that the laser may still be on.
SdkError CardMarker::resetAgain()
{
    if (m_executor->setStopMark())
        return SdkError::Success;
    line(utils::LogLevel::Warning).printf("card %d did not accept the reset", int(m_cardNo));
    return SdkError::CardStatusUnreadable;
}

uint32_t CardMarker::readStatus() const
{
    uint32_t status = 0;
    status |= m_listOpen ? 1U : 0U;
    status |= m_subOpen ? 1U << 1 : 0U;
    status |= m_charOpen ? 1U << 2 : 0U;
    status |= m_loop ? 1U << 3 : 0U;
    status |= m_pause ? 1U << 4 : 0U;
    status |= m_lists.at(0).busy ? 1U << 8 : 0U;
    status |= m_lists.at(1).busy ? 1U << 9 : 0U;
    return status;
}

SdkError CardMarker::getStatus(uint32_t& status, int32_t& executedBytes)
{
    if (!m_executor)
        return SdkError::NotInitialised;
    executor::DevBaseState state;
    m_executor->getDevState(state, true);
    status = (state.bFinished ? 1U : 0U) | (state.bConnected ? 2U : 0U) | ((state.freeCacheKB >> 2 & 0xFFU) << 24);
    executedBytes = m_executedBytes;
    return SdkError::Success;
}

void CardMarker::setHome(PointF home)
{
    std::lock_guard guard(m_paramMutex);
    m_homePos = home;
    m_goHome = true;
}

} // namespace orv
