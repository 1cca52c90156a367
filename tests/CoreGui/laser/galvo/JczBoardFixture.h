#pragma once

#include "AppStartupRecord.h"
#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/framework/ProtocolMsgCallback.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/transport/Connection_LibUSB.h"

#include <QJsonObject>
#include <QMutex>
#include <QStringList>

#include <memory>

// What the driver and its worker told the user, from any thread.
class JczMessages : public ProtocolMsgCallback
{
public:
    void message(int level, const QString& text) override
    {
        QMutexLocker lock(&mutex);
        texts << QStringLiteral("%1: %2").arg(level).arg(text);
    }
    QStringList all() const
    {
        QMutexLocker lock(&mutex);
        return texts;
    }
    int count(const QString& line) const { return int(all().count(line)); }
    bool has(const QString& line) const { return all().contains(line); }
    bool anyStartsWith(const QString& prefix) const
    {
        const QStringList lines = all();
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
    }

private:
    mutable QMutex mutex;
    QStringList texts;
};

// The real JCZ driver and its worker on the fake USB library with one fake
// LMC board attached. The driver is connected by connect(); the destructor
// stops the worker before the transport goes.
struct JczBoardRun {
    std::shared_ptr<FakeUsbRecord> usb = std::make_shared<FakeUsbRecord>();
    std::shared_ptr<FakeGalvoBoard> board;
    Connection_LibUSB transport;
    UserDevice record;
    JczMessages messages;
    Protocol_JCZFiber driver;

    explicit JczBoardRun(const QJsonObject& keys = {}, bool withFirmware = true)
        : board(std::make_shared<FakeGalvoBoard>(*usb, withFirmware)),
          transport(std::make_unique<FakeUsbBackend>(usb))
    {
        usb->device = board;
        record.Name = QStringLiteral("JCZFiber");
        record.Width = record.Height = 100.0f;
        record.Settings = keys;
        driver.setMsgCallback(&messages);
        driver.setRunToolFlag(&appStartupRecord().multiPartRun);
        driver.ApplySettings(&record);
        driver.LoadConnectionSettings(&transport);
    }
    ~JczBoardRun() { driver.stopThreads(); }

    Protocol_JCZFiber_Thread& worker() { return *driver.workerThread(); }
    bool connectAndWaitReady(int ms = 5000)
    {
        return driver.Connect() && waitUntil([this] { return worker().linkState.load() == JczLinkState::Ready; }, ms);
    }
    bool waitIdle(int ms = 5000)
    {
        return waitUntil(
            [this] {
                return worker().linkState.load() == JczLinkState::Ready && worker().done.load()
                    && worker().request.load() == JczRequest::Idle;
            },
            ms);
    }
    QList<QList<int>> controlTransfers()
    {
        const std::lock_guard guard(usb->lock);
        return usb->controlTransfers;
    }
    QList<QByteArray> controlData()
    {
        const std::lock_guard guard(usb->lock);
        return usb->controlData;
    }
};
