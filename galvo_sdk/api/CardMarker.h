#pragma once

#include "CommandList.h"
#include "LibraryShared.h"
#include "executor/driver/Executor.h"
#include "param/path/MPointF2d.h"
#include "param/records/LmcParam.h"
#include "param/records/MarkCtrlData.h"
#include "param/records/PenArray.h"
#include "transfer/DevPar.h"
#include "transfer/Transfer.h"
#include "utils/debug/SdkError.h"
#include "utils/thread/ThreadMaker.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace orv {

// Selects the head's correction: 0 box, 1 lens file, 2 grid; above 2 only the file switched on,
// below 0 only off.
void selectCorTable(param::GalvoParam& head, int32_t table);

// One registered card: its parameters, its board driver and link, its command lists and the
// hand-over of list runs to its worker thread. List loading and the immediate commands run on
// the host's thread, list runs on the worker (CardMarkerWorker.cpp), moves in CardMarkerMotion.cpp.
class CardMarker {
public:
    using PointF = param::PointF2d;
    using PointI = param::PointI2d;
    enum : uint32_t { ListCount = 2 };

    CardMarker(uint32_t cardNo, std::shared_ptr<LibraryShared> shared);
    virtual ~CardMarker();
    CardMarker(const CardMarker&) = delete;
    CardMarker& operator=(const CardMarker&) = delete;

    uint32_t cardNo() const { return m_cardNo; }

    // The worker holds the marker, the marker its worker: only stopWorker breaks the cycle.
    uint32_t startWorker(const std::shared_ptr<CardMarker>& self);
    void stopWorker();
    bool hasWorker() const { return bool(m_worker); }

    // Creates the link and the driver for the card and initialises the board. A card whose last
    // initialisation failed is initialised again; an initialised one answers 0 at once.
    SdkError acquire(DevPar dev);
    bool hasDriver() const { return bool(m_executor); }
    executor::Executor* driver() const { return m_executor.get(); }
    void releaseDriver();
    // The input pointer's unit: 12 bytes a command on protocol-5 boards, 18 on the others.
    int32_t unit() const { return m_executor && m_executor->getProtVer() == 5 ? 12 : 18; }

    // Loading (Part of the host's thread).
    SdkError setStartListPos(uint32_t list, uint32_t position);
    SdkError loadList(uint32_t list, uint32_t position);
    SdkError loadSub(uint32_t index);
    SdkError loadChar(uint32_t code);
    SdkError listReturn();
    SdkError setEndOfList();
    // The list open for loading: character list, else subroutine, else main list; null for none.
    CommandList* openList();
    // Appends to the open list and adds units of h to its input pointer when units is not 0.
    SdkError append(const ListEntry& entry, int32_t units);
    int32_t inputPointer() const;
    int32_t listNo() const { return m_listNo; }
    // Where the open list stands, so that a job that cannot be loaded whole is taken out again.
    struct ListMark {
        size_t entries = 0;
        int32_t inputPointer = 0;
    };
    std::optional<ListMark> openListMark();
    void rollBackTo(ListMark mark);
    bool stopRequested() const { return m_stop; }
    LibraryShared& shared() { return *m_shared; }
    void autoChangePos(int32_t position);

    // Execution control.
    SdkError executeListPos(uint32_t list, uint32_t position);
    void setLoop(bool on) { m_loop = on; }
    SdkError pause();
    SdkError restart();
    // Stops the run and resets the board; 0x300002 when the board refused the reset twice.
    SdkError stopExecution();
    // The board's reset tried once more after a refusal or no answer: 0 or 0x300002.
    SdkError resetAgain();
    uint32_t readStatus() const;
    SdkError getStatus(uint32_t& status, int32_t& executedBytes);
    uint32_t lastError() const { return m_lastError; }
    void setLastError(uint32_t code) { m_lastError = code; }

    // Immediate changes of the pen, head and aiming beam: under the parameter lock, which the
    // worker takes for every entry, so no conversion sees a half-written record.
    template <typename Change>
    void changeParams(Change change)
    {
        std::lock_guard guard(m_paramMutex);
        change(m_lmcParam, currentPen(), m_markCtrlData);
    }
    void setHome(PointF home);
    // The laser source settings (CardMarkerSource.cpp), under the parameter lock.
    void setLaserMode(int32_t mode, bool redLight);
    void setLaserPulses(float frequency, float width, uint16_t mopaPulse);
    void setFirstPulseKiller(int32_t length);
    // Waits for a running list, then jumps there at once.
    SdkError gotoXy(PointF target);

private:
    param::PenParam& currentPen();
    // openList without the parameter lock, which guards the subroutine and character tables: the
    // worker copies a subroutine while the host may be loading another.
    CommandList* findOpenList();
    CommandList* mainList(uint32_t list);

    // The worker (CardMarkerWorker.cpp).
    void executeListCore();
    void runList();
    void runEntries();
    void dispatch(ListEntry& entry);
    // The laser source and port kinds (CardMarkerSource.cpp); other kinds do nothing.
    void dispatchSource(const ListEntry& entry);
    void laserOn(uint32_t period);
    void sendLaserMode(int32_t mode, bool redLight);
    void sendPower(uint8_t power);
    void sendPwm(float frequency, float width, uint16_t mopaPulse);
    void sendAnalogue(int32_t index, int32_t value);
    void setQswitchDelay(int32_t delay);
    void storeFirstPulseKiller(int32_t length);
    void standby(float frequency, float width);
    void setWobble(const ListEntry& entry);
    void ifCond(uint32_t input);
    void endOfList();
    void finishRun();
    // A chunk of the run lost on its way to the card ends the run (failed, then abandoned).
    bool runBroken();
    void failRun();
    void abandonRun();

    // Moves (CardMarkerMotion.cpp); the parameter lock is held by the caller.
    SdkError jumpTo(PointF target);
    void jumpTo(PointF target, uint16_t time, uint16_t delay);
    SdkError lineTo(PointF target, uint16_t delay);
    std::vector<param::MPointF2d> subdivide(const std::vector<param::MPointF2d>& path);
    void markAlong(std::vector<param::MPointF2d> path);
    void jumpAlong(std::vector<param::MPointF2d> path);
    void markPending();
    // Sky writing (CardMarkerSkyWriting.cpp): the timing entry, and a path marked in pieces
    // with run-in and run-out at speed.
    void setSkyWritingTiming(const ListEntry& entry);
    void skyWrite(const std::vector<param::MPointF2d>& path);
    void skyWritePiece(const std::vector<param::MPointF2d>& piece);
    PointI deviceOf(PointF point) const;
    float pathSpeed();
    uint16_t jumpTime(float distance);
    uint16_t jumpDelay(float distance);
    void goHome();

    uint32_t m_cardNo;
    std::shared_ptr<LibraryShared> m_shared;
    param::LmcParam m_lmcParam;
    param::MarkCtrlData m_markCtrlData;
    std::atomic<uint32_t> m_lastError = 0;
    std::unique_ptr<Transfer> m_transfer;  // declared before the driver, so the driver goes first
    std::unique_ptr<executor::Executor> m_executor;
    std::optional<SdkError> m_initFailure;
    param::PenArray m_penArray{32};
    PointF m_curPos{0, 0};
    PointI m_curDevPos{32768, 32768};
    std::map<uint32_t, CommandList> m_lists;
    std::map<uint32_t, CommandList> m_subs;
    std::map<uint32_t, CommandList> m_chars;
    std::atomic<bool> m_listOpen = false;
    std::atomic<int32_t> m_listNo = -1;
    std::atomic<bool> m_subOpen = false;
    uint32_t m_subNo = 0;
    std::atomic<bool> m_charOpen = false;
    uint32_t m_charNo = 0;
    std::atomic<bool> m_loop = false;
    std::atomic<bool> m_pause = false;
    std::atomic<bool> m_stop = true;
    std::atomic<bool> m_goHome = false;
    PointF m_homePos{0, 0};
    std::shared_ptr<utils::ThreadMaker<void>> m_worker;
    CommandList* m_curList = nullptr;
    uint32_t m_startPos = 0;
    uint32_t m_listPos = 0;
    std::atomic<int32_t> m_executedBytes = 0;
    std::condition_variable m_cond;
    std::mutex m_mutex;       // held by the worker for a whole run
    std::mutex m_paramMutex;  // the pen, head and aiming-beam fields

    // The worker's own, during a run.
    std::vector<ListEntry> m_runEntries;
    std::vector<param::MPointF2d> m_pending;
    int64_t m_repeatStart = -1;
    int32_t m_h = 18;
    bool m_runFailed = false;
};

} // namespace orv
