#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO in a temporary folder that the code under test must refuse without
// opening it for reading. Should a reader hang in open() all the same, the
// guard opens the writing end once the grace period is over, which lets the
// reader go on (it reads nothing), and notes it: a hang becomes a failure.
class FifoWatchdog
{
public:
    // Makes the FIFO at path (mkfifo, 0600).
    explicit FifoWatchdog(const QString& path, std::chrono::milliseconds grace = std::chrono::seconds(10));
    ~FifoWatchdog();
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool made() const { return isMade; }
    // Whether a reader was found hanging on the FIFO and released.
    bool releasedABlockedReader() const { return released; }

private:
    void watch(std::chrono::milliseconds grace);

    QByteArray fifoPath;
    bool isMade = false;
    std::atomic<bool> released{false};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread watcher;
};
