#include "utils/network/SocketBase.h"

#include "utils/log/Logger.h"
#include "utils/network/IPv4Helper.h"
#include "utils/network/SystemError.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace utils {

bool toSockaddr(const SocketAddr& addr, sockaddr_in& out)
{
    out = {};
    out.sin_family = AF_INET;
    out.sin_port = htons(addr.port);
    uint32_t network = 0;
    if (!IPv4Helper::strIP2NetworkInt(addr.ip.c_str(), network))
        return false;
    out.sin_addr.s_addr = network;
    return true;
}

SocketAddr fromSockaddr(const sockaddr_in& in)
{
    std::string text;
    if (!IPv4Helper::networkIntIP2str(in.sin_addr.s_addr, text))
        return {};
    return {std::move(text), ntohs(in.sin_port)};
}

SocketBase& SocketBase::operator=(SocketBase&& other) noexcept
{
    if (this != &other) {
        SocketBase::close();
        swap(other);
    }
    return *this;
}

SocketBase::~SocketBase() { SocketBase::close(); }

SdkError SocketBase::notOpen() const
{
    setLastErr(EBADF);
    return SdkError::NotOpen;
}

SdkError SocketBase::open(int family, int type, int protocol, bool nonBlock)
{
    close();
    setNativeSocket(::socket(family, type | SOCK_CLOEXEC, protocol));
    if (!isOpen())
        return notOpen();
    return setNonBlock(nonBlock);
}

SdkError SocketBase::bind(const SocketAddr& addr)
{
    sockaddr_in native{};
    if (!toSockaddr(addr, native)) {
        setLastErr(EINVAL);
        return SdkError::InvalidArgument;
    }
    if (!isOpen())
        return notOpen();
    const int result = ::bind(nativeSocket(), reinterpret_cast<sockaddr*>(&native), sizeof native);
    setLastErr(result == 0 ? 0 : errno);
    return result == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError SocketBase::close()
{
    if (isOpen() && ::close(nativeSocket()) != 0)
        Logger(LogLevel::Warning, "Utils").write("socket close failed: ").write(formatSystemError(errno));
    setNativeSocket(invalidHandle());
    return SdkError::Success;
}

SdkError SocketBase::setNonBlock(bool on)
{
    if (!isOpen())
        return notOpen();
    const int flags = ::fcntl(nativeSocket(), F_GETFL);
    if (flags < 0 || ::fcntl(nativeSocket(), F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0) {
        setLastErr(errno);
        return SdkError::Unspecified;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SocketBase::wait(uint32_t ms, bool forWrite) const
{
    pollfd entry{nativeSocket(), static_cast<short>(forWrite ? POLLOUT : POLLIN), 0};
    const int result = ::poll(&entry, 1, ms == 0 ? -1 : static_cast<int>(ms));
    if (result < 0) {
        setLastErr(errno);
        return SdkError::Unspecified;
    }
    if (result == 0) {
        setLastErr(ETIMEDOUT);
        return SdkError::Timeout;
    }
    // A hang-up with data still waiting is readable; only an error or a bad handle is not.
    if ((entry.revents & (POLLERR | POLLNVAL)) && !(entry.revents & (forWrite ? 0 : POLLIN))) {
        setLastErr(forWrite ? ECONNRESET : EBADF);
        return SdkError::ConnectionBroken;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SocketBase::waitForRead(uint32_t ms) const { return wait(ms, false); }
SdkError SocketBase::waitForWrite(uint32_t ms) const { return wait(ms, true); }

SocketAddr SocketBase::getLocalAddr() const
{
    sockaddr_in native{};
    socklen_t length = sizeof native;
    if (::getsockname(nativeSocket(), reinterpret_cast<sockaddr*>(&native), &length) != 0)
        return {};
    return fromSockaddr(native);
}

SocketAddr SocketBase::getRemoteAddr() const
{
    sockaddr_in native{};
    socklen_t length = sizeof native;
    if (::getpeername(nativeSocket(), reinterpret_cast<sockaddr*>(&native), &length) != 0)
        return {};
    return fromSockaddr(native);
}

int SocketBase::setSocketOpt(int socket, int level, int name, const void* value, int length)
{
    return ::setsockopt(socket, level, name, value, static_cast<socklen_t>(length));
}

int SocketBase::getSocketOpt(int socket, int level, int name, void* value, int* length)
{
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    const int result = ::getsockopt(socket, level, name, value, &size);
    if (length)
        *length = static_cast<int>(size);
    return result;
}

int SocketBase::setSocketOpt(int level, int name, const void* value, int length)
{
    const int result = setSocketOpt(nativeSocket(), level, name, value, length);
    setLastErr(result);
    return result;
}

int SocketBase::getSocketOpt(int level, int name, void* value, int* length) const
{
    const int result = getSocketOpt(nativeSocket(), level, name, value, length);
    setLastErr(result);
    return result;
}

SdkError SocketBase::setIntOption(int level, int name, int value)
{
    if (!isOpen())
        return notOpen();
    return setSocketOpt(level, name, &value, sizeof value) == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError SocketBase::getIntOption(int level, int name, int& value) const
{
    if (!isOpen())
        return notOpen();
    int length = sizeof value;
    return getSocketOpt(level, name, &value, &length) == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError SocketBase::getBoolOption(int level, int name, bool& on) const
{
    int value = 0;
    const SdkError result = getIntOption(level, name, value);
    if (result == SdkError::Success)
        on = value > 0;
    return result;
}

SdkError SocketBase::setReuseAddr(bool on) { return setIntOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0); }
SdkError SocketBase::setRecvBufSize(int size) { return setIntOption(SOL_SOCKET, SO_RCVBUF, size); }
SdkError SocketBase::getRecvBufSize(int& size) { return getIntOption(SOL_SOCKET, SO_RCVBUF, size); }

} // namespace utils
