#include "FuzzTarget.h"

#include "FakeGalvoBoard.h"
#include "FakeUsbBackends.h"
#include "WaitUntil.h"
#include "device/UserDevice.h"
#include "laser/galvo/Protocol_EZCad3.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/transport/Connection_LibUSB.h"

#include <atomic>
#include <functional>
#include <memory>

// A JCZ LMC board's or an EZCad 3 board's USB replies through the real driver,
// its worker and the transport on the fake USB library: the worker connects,
// identifies and starts the board on what it answers, polls it, and is
// stopped. The worker runs in place, on the fuzzer's thread, so that an input
// starts no thread. The first byte picks the board (even: JCZ, 9588:9899; odd:
// EZCad 3, 9588:9979); then, for each 12-byte command the worker writes in
// turn, a length byte and that many bytes of the board's answer (0: none).
// Once the script is spent the board answers nothing more (every read times
// out, as on a board that went quiet). The worker's waits only count on the
// run's own clock, so an input costs what its replies take to handle: the
// worker is asked to stop when the script is spent or it has waited kRunMs.
namespace {

constexpr int kRecordBytes = 12;
constexpr int kListBytes = 3072;
constexpr qint64 kRunMs = 400; // how long the worker waits on an input at the most

// The end of one input's run: the script spent or the run's time waited.
class RunEnd
{
public:
    // What reaching the end does (asks the worker to stop).
    void setAction(std::function<void()> action) { onReach = std::move(action); }
    void reach()
    {
        if (!reached.exchange(true) && onReach)
            onReach();
    }
    // The worker's sleep: the time goes on the run's clock only.
    GalvoWorkerSleep sleep()
    {
        return GalvoWorkerSleep([this](qint64 us) {
            if (waitedUs.fetch_add(us) + us > kRunMs * 1000)
                reach();
        });
    }

private:
    std::atomic<bool> reached{false};
    std::atomic<qint64> waitedUs{0};
    std::function<void()> onReach;
};

class ScriptedGalvoBoard : public FakeUsbDevice
{
public:
    ScriptedGalvoBoard(const QByteArray& script, RunEnd& end) : script(script), end(end) {}

    void bulkWritten(const QByteArray& bytes) override
    {
        if (bytes.size() == kListBytes)
            return; // a list: no board answers one
        for (int at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
            if (next >= script.size())
                return;
            const int length = quint8(script[next]);
            pending += script.mid(next + 1, length);
            next += 1 + length;
        }
    }
    QByteArray takeReply(int maxLength) override
    {
        const QByteArray reply = pending.left(maxLength);
        pending.remove(0, reply.size());
        if (next >= script.size() && pending.isEmpty())
            end.reach();
        return reply;
    }

private:
    QByteArray script;
    RunEnd& end;
    qsizetype next = 0;
    QByteArray pending;
};

// A board of the tests whose answers are kept as a script of this target.
class RecordingGalvoBoard : public FakeUsbDevice
{
public:
    explicit RecordingGalvoBoard(std::shared_ptr<FakeGalvoBoard> board) : board(std::move(board)) {}

    void bulkWritten(const QByteArray& bytes) override
    {
        if (bytes.size() == kListBytes)
            return board->bulkWritten(bytes);
        for (int at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
            board->bulkWritten(bytes.mid(at, kRecordBytes));
            QByteArray answer;
            while (answer.size() < 255) {
                const QByteArray part = board->takeReply(255 - int(answer.size()));
                if (part.isEmpty())
                    break;
                answer += part;
            }
            script += char(answer.size()) + answer;
            pending += answer;
        }
    }
    QByteArray takeReply(int maxLength) override
    {
        const QByteArray reply = pending.left(maxLength);
        pending.remove(0, reply.size());
        return reply;
    }
    void controlTransfer(quint8 requestType, quint8 request, quint16 value, quint16 index,
                         const QByteArray& data) override
    {
        board->controlTransfer(requestType, request, value, index, data);
    }

    QByteArray script;

private:
    std::shared_ptr<FakeGalvoBoard> board;
    QByteArray pending;
};

// The driver connected over the fake library to the device, its worker
// waiting with `sleep`, run until `ended` returns, then stopped. With `end`
// the worker runs in place until the end is reached.
template <typename Driver>
void runDriver(std::shared_ptr<FakeUsbRecord> usb, const char* name, const GalvoWorkerSleep& sleep,
               const std::function<void(Driver&)>& ended, RunEnd* end = nullptr)
{
    Connection_LibUSB transport(std::make_unique<FakeUsbBackend>(usb));
    UserDevice record;
    record.Name = QString::fromLatin1(name);
    record.Width = record.Height = 100.0f;
    Driver driver;
    // The run tools' flag as the program's record holds it (off): the record
    // itself, made afresh for each input, would cost more than the input.
    static const std::atomic<bool> multiPartRun{false};
    driver.setRunToolFlag(&multiPartRun);
    driver.setWorkerSleep(sleep);
    if (end) {
        driver.setWorkerInPlace(true);
        end->setAction([&driver] { driver.workerThread()->requestStop(); });
    }
    driver.ApplySettings(&record);
    driver.LoadConnectionSettings(&transport);
    if (driver.Connect() && ended)
        ended(driver);
    driver.stopThreads();
    driver.LoadConnectionSettings(nullptr);
    driver.ApplySettings(nullptr);
}

bool ezCad3(const QByteArray& input)
{
    return !input.isEmpty() && (quint8(input[0]) & 1);
}

void feed(const QByteArray& input)
{
    RunEnd end;
    auto usb = std::make_shared<FakeUsbRecord>();
    auto board = std::make_shared<ScriptedGalvoBoard>(input.mid(1), end);
    usb->device = board;
    usb->devices = {UsbDeviceEntry{0, 1, 7, 0x9588, quint16(ezCad3(input) ? 0x9979 : 0x9899)}};
    if (ezCad3(input))
        runDriver<Protocol_EZCad3>(usb, "EZCad 3", end.sleep(), {}, &end);
    else
        runDriver<Protocol_JCZFiber>(usb, "JCZFiber", end.sleep(), {}, &end);
}

// A start-up with the tests' fake board of each kind, as the script of its answers.
QList<QByteArray> seeds()
{
    QList<QByteArray> result;
    for (const bool ez3 : {false, true}) {
        auto usb = std::make_shared<FakeUsbRecord>();
        auto board = ez3 ? std::make_shared<FakeGalvoBoard>(*usb, GalvoBoardPersonality::EzCad3)
                         : std::make_shared<FakeGalvoBoard>(*usb);
        auto recorder = std::make_shared<RecordingGalvoBoard>(board);
        usb->device = recorder;
        // The fake boards answer as they would in real time: the worker sleeps for real here.
        if (ez3) {
            runDriver<Protocol_EZCad3>(usb, "EZCad 3", {}, [](Protocol_EZCad3& driver) {
                waitUntil([&] { return driver.workerThread()->linkState.load() == Ez3LinkState::Ready; });
            });
        } else {
            runDriver<Protocol_JCZFiber>(usb, "JCZFiber", {}, [](Protocol_JCZFiber& driver) {
                waitUntil([&] { return driver.workerThread()->linkState.load() == JczLinkState::Ready; });
            });
        }
        result << QByteArray(1, ez3 ? '\1' : '\0') + recorder->script;
    }
    return result;
}

} // namespace

CORVANE_FUZZ_TARGET(GalvoUsbReply, feed, seeds)
