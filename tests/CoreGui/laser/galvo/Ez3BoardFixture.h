#pragma once

#include "CoreGui/laser/galvo/JczJobFixture.h"
#include "laser/galvo/Protocol_EZCad3.h"

// The real EZCad 3 driver and its worker on the fake USB library with one
// fake EZCad 3 board attached. The driver is connected by connect(); the
// destructor stops the worker before the transport goes.
struct Ez3BoardRun {
    std::shared_ptr<FakeUsbRecord> usb = std::make_shared<FakeUsbRecord>();
    std::shared_ptr<FakeGalvoBoard> board;
    Connection_LibUSB transport;
    UserDevice record;
    JczMessages messages;
    Protocol_EZCad3 driver;

    explicit Ez3BoardRun(const QJsonObject& keys = {}, float field = 100.0f)
        : board(std::make_shared<FakeGalvoBoard>(*usb, GalvoBoardPersonality::EzCad3)),
          transport(std::make_unique<FakeUsbBackend>(usb))
    {
        usb->device = board;
        record.Name = QStringLiteral("EZCad 3");
        record.Width = record.Height = field;
        record.Settings = keys;
        driver.setMsgCallback(&messages);
        driver.setRunToolFlag(&appStartupRecord().multiPartRun);
        driver.ApplySettings(&record);
        driver.LoadConnectionSettings(&transport);
    }
    ~Ez3BoardRun() { driver.stopThreads(); }

    Protocol_EZCad3_Thread& worker() { return *driver.workerThread(); }
    bool connectAndWaitReady(int ms = 8000)
    {
        return driver.Connect() && waitUntil([this] { return worker().linkState.load() == Ez3LinkState::Ready; }, ms);
    }
    bool waitIdle(int ms = 5000)
    {
        return waitUntil(
            [this] {
                return worker().linkState.load() == Ez3LinkState::Ready && worker().done.load()
                    && worker().request.load() == Ez3Request::None;
            },
            ms);
    }
    int count(quint16 op) const { return board->count(op); }
};

// A float from its two list words, low word first.
inline float ez3Float(quint16 low, quint16 high)
{
    return std::bit_cast<float>(quint32(low) | quint32(high) << 16);
}

// Runs one marking job on the run's board and waits until the worker is back
// in Ready; false when the driver refused it or the board got no list.
inline bool runEz3Job(Ez3BoardRun& run, JczPlan& plan)
{
    const int before = int(run.board->lists().size());
    QByteArray unused;
    if (!run.driver.GenerateCuts(plan.cuts, plan.job, unused, false))
        return false;
    return waitUntil([&] { return run.board->lists().size() > before; }) && run.waitIdle(8000)
        && waitUntil([&] { return !run.board->executing(); });
}

// The records of the lists the board got from `first` on, up to the end of
// the list that carries E3L_EndOfList after E3L_Op80D7 (zero padding kept).
inline QList<GalvoBoardRecord> ez3JobRecords(const FakeGalvoBoard& board, int first)
{
    QList<GalvoBoardRecord> all;
    const QList<QList<GalvoBoardRecord>> lists = board.lists();
    for (qsizetype i = first; i < lists.size(); ++i) {
        all << lists[i];
        const bool closes = std::any_of(lists[i].begin(), lists[i].end(),
                                        [](const GalvoBoardRecord& r) { return r.op == 0x80D7; });
        if (closes)
            break;
    }
    return all;
}
