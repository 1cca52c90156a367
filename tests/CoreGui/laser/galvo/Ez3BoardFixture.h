#pragma once

#include "CoreGui/laser/galvo/JczBoardFixture.h"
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
