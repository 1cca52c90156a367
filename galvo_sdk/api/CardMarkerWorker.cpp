#include "CardMarker.h"

#include "OrvLog.h"

#include <utility>

// The card's worker: it sleeps until a run is requested, takes the list's entries and turns them
// into the driver's commands, gathering consecutive marks into one path.
namespace orv {

namespace {

constexpr uint32_t kPausePollMs = 20;

} // namespace

void CardMarker::executeListCore()
{
    line().write("executeListCore thread id=").write(utils::Thread::threadID());
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cond.wait(lock, [this] { return utils::Thread::shouldStop() || m_curList != nullptr; });
        if (utils::Thread::shouldStop())
            break;
        runList();
    }
    line().write("executeListCore finished");
    m_pending.clear();
    m_pending.shrink_to_fit();
}

void CardMarker::runList()
{
    m_shared->callDebug(int32_t(m_cardNo), 0);
    line().write("executeListCore list size=").write(uint64_t(m_curList->entries.size()));
    m_h = unit();
    m_executor->setStartMark();
    m_runEntries = std::exchange(m_curList->entries, {});
    m_executedBytes = 0;
    m_listPos = m_startPos;
    // A loop end without its start in this run ends the run, never jumps into an earlier one's.
    m_repeatStart = -1;
    m_runFailed = false;
    runEntries();
    if (!runBroken()) {
        {
            std::lock_guard guard(m_paramMutex);
            if (!m_pending.empty())
                markPending();
            if (!m_loop && m_goHome)
                goHome();
        }
        if (!m_executor->exeCurCmd(true))
            failRun();
    }
    if (m_runFailed)
        abandonRun();
    finishRun();
}

bool CardMarker::runBroken()
{
    if (!m_runFailed && m_executor->lostChunk() != SdkError::Success)
        failRun();
    return m_runFailed;
}

// Part of the run never reached the card: the last error says why.
void CardMarker::failRun()
{
    const SdkError lost = m_executor->lostChunk();
    m_lastError = uint32_t(lost != SdkError::Success ? lost : SdkError::Timeout);
    m_runFailed = true;
}

// A run with a piece missing ends as a stop ends it: the card is reset, so the beam is off and
// nothing queued after the gap is marked.
void CardMarker::abandonRun()
{
    line(utils::LogLevel::Warning).printf("card %d lost part of the list (0x%X): the run ends", int(m_cardNo),
                                          unsigned(m_lastError.load()));
    m_pending.clear();
    m_loop = false;
    if (!m_executor->setStopMark())
        resetAgain();
}

void CardMarker::finishRun()
{
    m_curList->busy = false;
    m_shared->callDebug(int32_t(m_cardNo), 1);
    m_curList = nullptr;
    m_runEntries.clear();
}

void CardMarker::runEntries()
{
    while (m_listPos < m_runEntries.size()) {
        if (m_stop || runBroken()) {
            m_runEntries.clear();
            for (auto& [number, list] : m_lists)
                list.autoChangePos = -1;
            break;
        }
        if (m_pause) {
            utils::Thread::sleep(kPausePollMs);
            continue;
        }
        m_curList->busy = true;
        ListEntry& entry = m_runEntries[m_listPos];
        if (entry.kind == EntryKind::EndOfList) {
            // Without the parameter lock: an auto change may wait for the host to close a list.
            if (m_pending.size() > 1) {
                std::lock_guard guard(m_paramMutex);
                markPending();
            }
            endOfList();
        } else {
            std::lock_guard guard(m_paramMutex);
            dispatch(entry);
        }
        ++m_listPos;
    }
}

void CardMarker::dispatch(ListEntry& entry)
{
    EntryKind kind = entry.kind;
    if (kind != EntryKind::Jump && kind != EntryKind::Mark && m_pending.size() > 1)
        markPending();
    if (m_markCtrlData.bRedLightMark && kind == EntryKind::Mark)
        kind = EntryKind::Jump;
    param::PenParam& pen = currentPen();
    param::GalvoParam& head = m_lmcParam.galvoParam;
    const auto xy = [&entry] { return PointF{float(entry.get<double>(0)), float(entry.get<double>(8))}; };
    switch (kind) {
    case EntryKind::LongDelay:
        m_executor->sendDelayTime(entry.get<uint32_t>(0));
        m_executedBytes += m_h;
        break;
    case EntryKind::SubCall: {
        const auto found = m_subs.find(entry.get<uint32_t>(0));
        const std::vector<ListEntry> inserted = found == m_subs.end() ? std::vector<ListEntry>{} : found->second.entries;
        m_runEntries.erase(m_runEntries.begin() + long(m_listPos));
        m_runEntries.insert(m_runEntries.begin() + long(m_listPos), inserted.begin(), inserted.end());
        --m_listPos;
        m_executedBytes += m_h;
        break;
    }
    case EntryKind::Jump:
        if (!m_pending.empty())
            markPending();
        jumpAlong(subdivide({{m_curPos.x, m_curPos.y, 0}, {xy().x, xy().y, 0}}));
        break;
    case EntryKind::Mark:
        if (m_pending.empty())
            m_pending.push_back({m_curPos.x, m_curPos.y, 0});
        m_pending.push_back({xy().x, xy().y, 0});
        break;
    case EntryKind::HeadOffset:
        head.offset = xy();
        break;
    case EntryKind::HeadScale:
        head.boxCorPar.scaleX = entry.get<double>(0);
        head.boxCorPar.scaleY = entry.get<double>(8);
        break;
    case EntryKind::HeadAngle:
        head.rotateAngle = entry.get<float>(0);
        break;
    case EntryKind::AimingOffset:
        m_lmcParam.redParam.offset = xy();
        break;
    case EntryKind::AimingScale:
        m_lmcParam.redParam.scale = xy();
        break;
    case EntryKind::MarkSpeed:
        pen.runSpeed = entry.get<float>(0);
        break;
    case EntryKind::JumpSpeed:
        pen.jumpSpeed = entry.get<float>(0);
        break;
    case EntryKind::LaserDelays:
        pen.openDelay = entry.get<int32_t>(0);
        pen.shutDelay = entry.get<int32_t>(4);
        m_executor->sendLightOnDelay(pen);
        m_executedBytes += m_h;
        break;
    case EntryKind::ScannerDelays:
        pen.endDelay = entry.get<int32_t>(0);
        pen.cornerDelay = entry.get<int32_t>(4);
        break;
    case EntryKind::AxisMove:
        m_executor->sendMovePulse(entry.get<uint8_t>(0), entry.get<uint8_t>(1) != 0, entry.get<uint8_t>(8) != 0,
                                  entry.get<uint32_t>(4), entry.get<uint8_t>(9) != 0, entry.get<float>(16),
                                  entry.get<float>(12), entry.get<uint16_t>(20));
        m_executedBytes += m_h;
        break;
    case EntryKind::AxisRotMark:
        m_executor->sendRotMoveMark(entry.get<uint8_t>(0), entry.get<uint32_t>(4), entry.get<uint8_t>(1) != 0,
                                    entry.get<uint8_t>(2) != 0, entry.get<uint8_t>(3) != 0,
                                    deviceOf({entry.get<float>(8), entry.get<float>(12)}), entry.get<uint32_t>(16),
                                    entry.get<uint16_t>(20), false, 0.0F, pen, m_lmcParam.laserParam);
        m_executedBytes += m_h;
        break;
    case EntryKind::ListJump:
        m_listPos = uint32_t(entry.get<int32_t>(0)) - 1;
        break;
    case EntryKind::ListJumpRel:
        m_listPos += uint32_t(entry.get<int32_t>(0)) - 1;
        break;
    case EntryKind::ListRepeat:
        m_repeatStart = int64_t(m_listPos) + 1;
        break;
    case EntryKind::SkyWritingPara:
        setSkyWritingTiming(entry);
        break;
    case EntryKind::ListUntil:
        if (const uint32_t count = entry.get<uint32_t>(0); count != 0) {
            entry.put<uint32_t>(0, count - 1);
            m_listPos = uint32_t(m_repeatStart) - 1;
        }
        break;
    default:
        dispatchSource(entry);
        break;
    }
}

// With P the current list's auto-change position: none ends the run after the board has
// finished; otherwise the run goes on in the other main list from P, or in this one in loop mode.
void CardMarker::endOfList()
{
    const int32_t position = m_curList->autoChangePos;
    if (position < 0) {
        if (!m_executor->exeCurCmd(true))
            failRun();
        return;
    }
    if (!m_executor->exeCurCmd(false)) {
        failRun();
        return;
    }
    if (!m_loop)
        m_curList->autoChangePos = -1;
    CommandList& other = m_lists.at(m_curList->number == 0 ? 1 : 0);
    // A stop also ends the wait for the host to close the other list.
    while (other.open && !m_stop)
        utils::Thread::sleep(kPausePollMs);
    if (m_stop)
        return;
    if (!other.entries.empty()) {
        other.busy = true;
        m_curList->busy = false;
        m_curList = &other;
        m_runEntries = std::exchange(other.entries, {});
        m_listPos = uint32_t(position) - 1;
    } else if (m_loop) {
        m_listPos = uint32_t(position) - 1;
    } else {
        line(utils::LogLevel::Warning).printf("list:%d is empty", int(other.number));
        --m_listPos;
    }
}

} // namespace orv
