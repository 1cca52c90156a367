#include "FuzzTarget.h"

#include "device/UserDevice.h"
#include "laser/transport/Connection.h"
#include "laser/galvo/GalvoWorkerSleep.h"
#include "laser/galvo/OrvLibrary.h"
#include "laser/galvo/Protocol_KQWFiber.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>

// What the galvo kit's list-command library answers the Kqw driver: the
// result codes of the calls it interprets (starting the library, counting,
// searching, assigning and acquiring cards, executing and stopping a list,
// the last error at a list's end)
// and the status words of its reads, through the driver's card handling, its
// window polls and Stop, and its worker's watch of a list (stepped in place,
// its waits counted, not slept). The driver binds the tests' fake library
// (tests/support/kqwfake/), whose card model answers first; the input then
// decides each answer. The first byte picks a card on USB (even) or at a
// network address on loopback (odd); the second gives the number of operation
// bytes that follow, each an operation of the driver (at most 64); the rest are
// the answers, taken in order by the interpreted calls: a byte below 0x80 lets
// the model's answer stand, else its low bits pick a result code (the last
// entry: four bytes of a code of the input's own) and each out-word (status,
// position) takes four bytes. The counts and searches answer a number of
// cards instead, the next byte (the kit answers the devices it holds). Once
// the answers are spent the model answers. At the end the card answers as an
// idle card does, Stop is pressed and the window's polls and the watch go on
// until the list has ended; then the driver is destroyed (its way out).
namespace {

#ifndef KQW_FAKE_LIBRARY
#error "KQW_FAKE_LIBRARY names the fake list-command library"
#endif

constexpr int kOperations = 64;
constexpr int kEndSteps = 8;
constexpr qint64 kOperationMs = 300; // the search clock's step: each operation may search again

// The codes the library answers: success, its errors, those the driver
// counts as a lost link, and one of the input's own.
constexpr std::array<int32_t, 10> kCodes = {0,        0x240000, 0x230000, 0x220000, 0x230004,
                                            0x210001, 0x200001, 0x220003, 0x220004, 1};

// The fake's exports of a fuzz run.
struct FakeLibrary {
    using AnswerHook = int32_t (*)(void*, const char*, int32_t, int32_t**, int);
    void* handle = dlopen(KQW_FAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    void (*reset)() = handle ? reinterpret_cast<void (*)()>(dlsym(handle, "kqwfake_reset")) : nullptr;
    void (*setHook)(AnswerHook, void*) =
        handle ? reinterpret_cast<void (*)(AnswerHook, void*)>(dlsym(handle, "kqwfake_set_answer_hook")) : nullptr;
    bool usable() const { return reset && setHook; }
};

// Kept open for the process, so that the driver's unload at its end leaves
// the library in memory for the next input.
const FakeLibrary& fakeLibrary()
{
    static const FakeLibrary library;
    return library;
}

// The answers of the input, read in order by the library's calls.
class Script
{
public:
    explicit Script(const QByteArray& bytes) : bytes(bytes) {}

    bool atEnd() const { return next >= bytes.size(); }
    quint8 byte() { return atEnd() ? 0 : quint8(bytes[next++]); }
    int32_t word()
    {
        quint32 value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | byte();
        return int32_t(value);
    }
    // Once set, every read answers as a healthy idle card does.
    void answerIdle() { idle = true; }

    int32_t answer(const char* call, int32_t result, int32_t** words, int count)
    {
        if (idle)
            return idleAnswer(call, words, count);
        if (atEnd())
            return result;
        const quint8 pick = byte();
        if (pick < 0x80)
            return result;
        if (countsCards(call))
            return byte();
        const size_t code = size_t(pick & 0x7F) % (kCodes.size() + 1);
        result = code < kCodes.size() ? kCodes[code] : word();
        for (int i = 0; i < count; ++i)
            *words[i] = word();
        return result;
    }

private:
    static bool countsCards(const char* call)
    {
        return std::strcmp(call, "count_cards") == 0 || std::strcmp(call, "search_cards") == 0
            || std::strcmp(call, "eth_count_cards") == 0 || std::strcmp(call, "eth_search_cards") == 0;
    }
    static int32_t idleAnswer(const char* call, int32_t** words, int count)
    {
        if (countsCards(call))
            return 1;
        for (int i = 0; i < count; ++i)
            *words[i] = 0;
        if (std::strcmp(call, "get_status") == 0 && count > 0)
            *words[0] = 0x3; // valid, ready
        if (std::strcmp(call, "get_axis_status") == 0 && count > 0)
            *words[0] = 0x1; // the axis is idle
        return 0;
    }

    QByteArray bytes;
    qsizetype next = 0;
    bool idle = false;
};

int32_t answerFromScript(void* context, const char* call, int32_t result, int32_t** words, int count)
{
    return static_cast<Script*>(context)->answer(call, result, words, count);
}

// One of the driver's entry points the window and the job use.
void operate(Protocol_KQWFiber& driver, quint8 operation)
{
    Protocol_KQWFiber_Thread* worker = driver.workerThread();
    switch (operation % 12) {
    case 0:
        driver.IsReady();
        break;
    case 1:
        driver.IsConnected();
        break;
    case 2:
        driver.IsBusy();
        break;
    case 3:
        driver.CanSend();
        break;
    case 4:
        driver.IsPaused();
        break;
    case 5:
        driver.GetInputPortState();
        break;
    case 6:
        worker->step();
        break;
    case 7:
        // A job handed over as the output does: only to a worker with no list.
        if (!worker->runningList()) {
            worker->listLength.store(int(operation) * 16);
            worker->startRequest.store(true);
            worker->step();
        }
        break;
    case 8:
        driver.Stop();
        break;
    case 9:
        if (!worker->startRequest.load())
            driver.Pause();
        break;
    case 10:
        driver.Resume();
        break;
    case 11:
        driver.GetJobProgress();
        driver.GetJobElapsedTime();
        driver.IsMotorBusy();
        break;
    }
}

void feed(const QByteArray& input)
{
    const FakeLibrary& library = fakeLibrary();
    if (!library.usable() || input.isEmpty())
        return;
    library.reset();
    const qsizetype operationCount = input.size() > 1 ? qMin<qsizetype>(quint8(input[1]), kOperations) : 0;
    const QByteArray operations = input.mid(2, operationCount);
    Script script(input.mid(2 + operations.size()));
    library.setHook(&answerFromScript, &script);
    qint64 clockMs = 0;
    Protocol_KQWFiber::setSearchClock([&clockMs] { return clockMs; });
    const QString boundBefore = orvLibraryPath();
    setOrvLibraryPath(QString::fromLocal8Bit(KQW_FAKE_LIBRARY));

    UserDevice record;
    record.Name = QStringLiteral("KQWFiber");
    record.Width = record.Height = 100.0f;
    if (quint8(input[0]) & 1) {
        record.ConnectionKind = connectionKindNumber(ConnectionKind::UDP);
        record.Info = QStringLiteral("127.0.0.1");
    }
    {
        auto driver = std::make_unique<Protocol_KQWFiber>();
        static const std::atomic<bool> multiPartRun{false};
        driver->setRunToolFlag(&multiPartRun);
        driver->setModifierSource([] { return Qt::NoModifier; });
        driver->setWorkerSleep(GalvoWorkerSleep([](qint64) {}));
        driver->setWorkerInPlace(true);
        driver->ApplySettings(&record);
        driver->LoadDeviceSettings();
        if (driver->Connect() || driver->workerThread()) {
            for (const char operation : operations) {
                operate(*driver, quint8(operation));
                clockMs += kOperationMs;
            }
            // The way out of a card that answers again: Stop, then the window's polls and the
            // watch until the list has ended.
            script.answerIdle();
            if (driver->listRunning())
                driver->Stop();
            for (int n = 0; n < kEndSteps && driver->listRunning(); ++n) {
                clockMs += kOperationMs;
                driver->IsConnected();
                driver->workerThread()->step();
            }
        }
        driver->ApplySettings(nullptr);
    }
    library.setHook(nullptr, nullptr);
    setOrvLibraryPath(boundBefore);
    Protocol_KQWFiber::setSearchClock({});
}

// Scripts of the card's answers: a found card that runs a list to its end
// and one stopped, on USB and on the network; a card whose reads fail as a
// lost link does, and one whose status words are garbled.
QList<QByteArray> seeds()
{
    // Found, a list started, watched to its end; then polled.
    const QByteArray toTheEnd("\x00\x07\x06\x06\x06\x06\x06\x02\x03\x04\x05", 11);
    // Found, a list started, stopped while it runs, watched.
    const QByteArray stopped("\x00\x07\x06\x08\x06\x06\x09\x0A", 8);
    QByteArray lostLink; // every call of the card "link lost"
    for (int i = 0; i < 24; ++i)
        lostLink += '\x87';
    QByteArray garbled; // the model's answers, then status words without their valid bit
    garbled += QByteArray(10, '\0');
    for (int i = 0; i < 8; ++i)
        garbled += QByteArray("\x80\xA5\xA5\xA5\xA5\x00\x00\x00\x40", 9);
    auto script = [](char card, const QByteArray& operations, const QByteArray& answers) {
        return QByteArray(1, card) + char(operations.size()) + operations + answers;
    };
    return {
        script('\0', toTheEnd, {}),
        script('\1', stopped, {}),
        script('\0', toTheEnd, QByteArray(12, '\0') + lostLink),
        script('\0', stopped, garbled),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(KqwReply, feed, seeds)
