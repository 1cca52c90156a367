// The galvo families' rigs of the stop table: the JCZ and EZCad 3 drivers on
// the fake board behind the fake USB library, and the Kqw driver on the fake
// list-command library loaded as the program loads the kit's. Each job marks
// until an abort reaches the board.
#include "app/machine/StopRig.h"

#include "CoreGui/laser/galvo/KqwCardFixture.h"
#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "WaitUntil.h"

#include "CoreGui/laser/galvo/JczJobFixture.h"
#include "laser/framework/Protocol.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/transport/Connection.h"
#include "laser/transport/Connection_LibUSB.h"
#include "machine/DeviceSelection.h"

#include <QThread>

#include <atomic>

namespace {

constexpr int kGalvoRigWaitMs = 20000;
constexpr int kGalvoJobRunMs = 30000;
constexpr quint16 kJczStopExecution = 0x001F;
constexpr quint16 kEz3StopList = 0x04;

// A job of one square on one layer, written by the driver's own job output.
struct GalvoRigJob {
    JczLayer layer{QStringLiteral("C00")};
    JczPlan plan;

    bool generate(Protocol& driver)
    {
        plan.add(pathfix::square(10, 10, 20), true, layer);
        QByteArray unused;
        return driver.GenerateCuts(plan.cuts, plan.job, unused, false);
    }
};

class UsbGalvoStopRig : public StopRig
{
public:
    UsbGalvoStopRig(const char* kind, GalvoBoardPersonality personality, quint16 abortOp)
        : board(std::make_shared<FakeGalvoBoard>(*usb, personality)), abortOp(abortOp)
    {
        usb->device = board;
        record.Name = QString::fromLatin1(kind);
        record.ConnectionKind = connectionKindNumber(ConnectionKind::LibUSB);
        record.Width = record.Height = 100.0f;
    }
    bool start(QString&) override { return true; }
    UserDevice& device() override { return record; }
    Connection* makeTransport() override { return new Connection_LibUSB(std::make_unique<FakeUsbBackend>(usb)); }
    // Started up: connected and no longer busy with the start-up.
    bool ready(Protocol& driver) override
    {
        return waitUntil([&] { return driver.IsConnected() && !driver.IsBusy(); }, kGalvoRigWaitMs);
    }
    bool startJob(Protocol& driver) override
    {
        board->setListRunMs(kGalvoJobRunMs);
        if (!job.generate(driver) || !waitUntil([this] { return board->executing(); }, kGalvoRigWaitMs))
            return false;
        board->setListRunMs(20); // the job's list runs on; a park list after it is short
        return true;
    }
    ReplyFaults& faults() override { return board->replyFaults(); }
    qint64 now() const override { return board->nowMs(); }
    qint64 firstAbortFrom(qint64 since) const override { return board->firstCommandFrom(abortOp, since); }
    bool marking() override { return board->executing(); }
    int requestsSeen() const override { return int(board->commands().size()); }

private:
    std::shared_ptr<FakeUsbRecord> usb = std::make_shared<FakeUsbRecord>();
    std::shared_ptr<FakeGalvoBoard> board;
    quint16 abortOp;
    UserDevice record;
    GalvoRigJob job;
};

// The table's reply faults and how many answers passed them.
struct KqwReplies {
    ReplyFaults faults;
    std::atomic<int> taken{0};
};

// Every status answer and stop of the fake library passes through the
// table's reply faults: lost or cut (the call times out), garbled (an invalid
// status), late (the call waits).
int kqwReplyFate(void* context, const char* call)
{
    auto* replies = static_cast<KqwReplies*>(context);
    ++replies->taken;
    const QByteArray reply(call);
    const ReplyFaults::Delivery delivery = replies->faults.take(reply);
    if (delivery.delayMs > 0)
        QThread::msleep(ulong(delivery.delayMs));
    if (delivery.lost() || delivery.bytes.size() < reply.size())
        return 1;
    return delivery.bytes == reply ? 0 : 2;
}

class KqwStopRig : public StopRig
{
public:
    ~KqwStopRig() override
    {
        fake.setReplyHook(nullptr, nullptr);
        setOrvLibraryPath({});
    }
    bool start(QString& why) override
    {
        if (!fake.loaded()) {
            why = QStringLiteral("the fake list-command library did not load");
            return false;
        }
        fake.script("executing_reads", 1 << 30);
        fake.setReplyHook(&kqwReplyFate, &replies);
        setOrvLibraryPath(kqwFakeLibrary());
        record.Name = QStringLiteral("KQWFiber");
        record.ConnectionKind = connectionKindNumber(ConnectionKind::None);
        record.Width = record.Height = 100.0f;
        return true;
    }
    UserDevice& device() override { return record; }
    Connection* makeTransport() override { return DeviceSelection::createTransport(record.ConnectionKind, false); }
    bool ready(Protocol& driver) override { return waitUntil([&] { return driver.IsReady(); }, kGalvoRigWaitMs); }
    bool startJob(Protocol& driver) override
    {
        return job.generate(driver) && waitUntil([this] { return fake.executing(); }, kGalvoRigWaitMs);
    }
    ReplyFaults& faults() override { return replies.faults; }
    // The worker's next few status reads after the fault (it polls every 50 ms).
    void settle() override
    {
        const int from = replies.taken.load();
        waitUntil([&] { return replies.taken.load() >= from + 4; }, kGalvoRigWaitMs);
    }
    qint64 now() const override { return fake.nowMs(); }
    qint64 firstAbortFrom(qint64 since) const override { return fake.firstStopFrom(since); }
    bool marking() override { return fake.executing(); }
    int requestsSeen() const override { return replies.taken.load(); }

private:
    KqwFake fake;
    KqwReplies replies;
    UserDevice record;
    GalvoRigJob job;
};

} // namespace

std::unique_ptr<StopRig> makeJczStopRig()
{
    return std::make_unique<UsbGalvoStopRig>("JCZFiber", GalvoBoardPersonality::Lmc, kJczStopExecution);
}
std::unique_ptr<StopRig> makeEz3StopRig()
{
    return std::make_unique<UsbGalvoStopRig>("EZCad 3", GalvoBoardPersonality::EzCad3, kEz3StopList);
}
std::unique_ptr<StopRig> makeKqwStopRig() { return std::make_unique<KqwStopRig>(); }
