#pragma once

#include "utils/debug/SdkError.h"
#include "utils/functional/NonCopyable.h"
#include "utils/network/SocketAddr.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct sockaddr_in;

namespace utils {

// A POSIX socket of the kit: every operation answers an SdkError and leaves an errno value in
// the last-error word (ETIMEDOUT for a time-out, EBADF for a closed socket, EINVAL for a bad
// argument), whose text getLastErr gives. Each socket counts the bytes it moved.
class SocketBase : public NonCopyable {
public:
    SocketBase() = default;
    explicit SocketBase(int handle) : handle_(handle) {}
    SocketBase(SocketBase&& other) noexcept;
    SocketBase& operator=(SocketBase&& other) noexcept;
    virtual ~SocketBase();

    SdkError open(int family, int type, int protocol, bool nonBlock);
    virtual bool isOpen() const { return handle_ >= 0; }
    virtual SdkError bind(const SocketAddr& addr);
    virtual SdkError close();

    SdkError setNonBlock(bool on);
    // 0 waits without limit.
    SdkError waitForRead(uint32_t ms) const;
    SdkError waitForWrite(uint32_t ms) const;
    SocketAddr getLocalAddr() const;
    SocketAddr getRemoteAddr() const;
    SdkError setReuseAddr(bool on);
    SdkError setRecvBufSize(int size);
    SdkError getRecvBufSize(int& size);

    int nativeSocket() const { return handle_; }
    void setNativeSocket(const int& handle) { handle_ = handle; }
    void getStatistics(uint64_t& sent, uint64_t& received) const;
    void resetStatistics();
    // The text of the last-error word, which then becomes 0.
    std::string getLastErr();
    int lastErrorCode() const { return lastErr_; }

protected:
    void setLastErr(int code) const { lastErr_ = code; }
    SdkError notOpen() const;
    SdkError setIntOption(int level, int name, int value);
    SdkError getIntOption(int level, int name, int& value);
    void countSent(uint64_t bytes) { stats_->sent += bytes; }
    void countReceived(uint64_t bytes) { stats_->received += bytes; }

private:
    SdkError wait(uint32_t ms, bool forWrite) const;

    struct Counters {
        std::atomic<uint64_t> sent = 0;
        std::atomic<uint64_t> received = 0;
    };
    mutable int lastErr_ = 0;
    int handle_ = -1;
    std::unique_ptr<Counters> stats_ = std::make_unique<Counters>();
};

// Parses the endpoint into a socket address; false for an unparsable address text.
bool toSockaddr(const SocketAddr& addr, ::sockaddr_in& out);
SocketAddr fromSockaddr(const ::sockaddr_in& in);

} // namespace utils
