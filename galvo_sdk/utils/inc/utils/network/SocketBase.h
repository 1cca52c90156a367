#pragma once

#include "utils/debug/SdkError.h"
#include "utils/network/IoBase.h"
#include "utils/network/SocketAddr.h"

#include <cstdint>
#include <string>

struct sockaddr_in;

namespace utils {

// A POSIX socket of the kit: every operation answers an SdkError and leaves an errno value in
// the last-error word (ETIMEDOUT for a time-out, EBADF for a closed socket, EINVAL for a bad
// argument), whose text getLastErr gives. Each socket counts the bytes it moved.
class SocketBase : public IoBase<int> {
public:
    SocketBase() = default;
    explicit SocketBase(int handle) : IoBase(handle) {}
    SocketBase(SocketBase&& other) noexcept = default;
    SocketBase& operator=(SocketBase&& other) noexcept;
    virtual ~SocketBase();

    SdkError open(int family, int type, int protocol, bool nonBlock);
    virtual bool isOpen() const { return nativeSocket() >= 0; }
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

    // Raw option access: the system call's result (0, or -1 on failure), which the member
    // forms also store as the last error; length is in and out for the getter.
    int setSocketOpt(int level, int name, const void* value, int length);
    int getSocketOpt(int level, int name, void* value, int* length) const;
    static int setSocketOpt(int socket, int level, int name, const void* value, int length);
    static int getSocketOpt(int socket, int level, int name, void* value, int* length);

protected:
    SdkError notOpen() const;
    // One 4-byte option; NotOpen on a closed socket, Unspecified when the call failed.
    SdkError setIntOption(int level, int name, int value);
    SdkError getIntOption(int level, int name, int& value) const;
    // A boolean option reads true when its value is above 0.
    SdkError getBoolOption(int level, int name, bool& on) const;

private:
    SdkError wait(uint32_t ms, bool forWrite) const;
};

// Parses the endpoint into a socket address; false for an unparsable address text.
bool toSockaddr(const SocketAddr& addr, ::sockaddr_in& out);
SocketAddr fromSockaddr(const ::sockaddr_in& in);

} // namespace utils
