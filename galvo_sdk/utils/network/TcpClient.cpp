#include "utils/network/TcpClient.h"

#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace utils {

SdkError TcpClient::open()
{
    close();
    if (const SdkError result = SocketBase::open(AF_INET, SOCK_STREAM, IPPROTO_TCP, true); result != SdkError::Success)
        return result;
    return setLinger(1, 0);
}

SdkError TcpClient::close()
{
    if (!isOpen()) {
        setLastErr(EBADF);
        return SdkError::Success;
    }
    uint16_t onoff = 0, seconds = 0;
    if (getLinger(onoff, seconds) == SdkError::Success && onoff && seconds == 0)
        ::shutdown(nativeSocket(), SHUT_RDWR);
    return SocketBase::close();
}

SdkError TcpClient::connect(const SocketAddr& addr, uint32_t ms)
{
    sockaddr_in target{};
    if (addr.port == 0 || !toSockaddr(addr, target)) {
        setLastErr(EINVAL);
        return SdkError::InvalidArgument;
    }
    if (!isOpen())
        return notOpen();
    if (::connect(nativeSocket(), reinterpret_cast<sockaddr*>(&target), sizeof target) == 0) {
        setLastErr(0);
        return SdkError::Success;
    }
    const int code = errno;
    if (code != EINPROGRESS && code != EALREADY && code != EISCONN && code != EWOULDBLOCK) {
        setLastErr(code);
        return SdkError::Unspecified;
    }
    if (const SdkError waited = waitForWrite(ms); waited != SdkError::Success)
        return waited;
    // Writable also after a refusal: the pending error says which.
    int pending = 0;
    socklen_t length = sizeof pending;
    ::getsockopt(nativeSocket(), SOL_SOCKET, SO_ERROR, &pending, &length);
    setLastErr(pending);
    return pending == 0 ? SdkError::Success : SdkError::ConnectionBroken;
}

SdkError TcpClient::send(const void* data, uint32_t& length, uint32_t ms)
{
    if (!data || length == 0) {
        setLastErr(EINVAL);
        return SdkError::InvalidArgument;
    }
    if (!isOpen())
        return notOpen();
    uint32_t sent = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (sent < length) {
        if (const SdkError waited = waitForWrite(ms); waited != SdkError::Success)
            return waited;
        const ssize_t n = ::send(nativeSocket(), bytes + sent, length - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EWOULDBLOCK || errno == EINTR)
                continue;
            setLastErr(errno);
            SocketBase::close();
            return SdkError::WriteFailed;
        }
        sent += static_cast<uint32_t>(n);
    }
    length = sent;
    countSent(sent);
    setLastErr(0);
    return SdkError::Success;
}

SdkError TcpClient::recv(void* buffer, uint32_t& length, uint32_t ms)
{
    if (!buffer || length == 0) {
        setLastErr(EINVAL);
        return SdkError::InvalidArgument;
    }
    if (!isOpen())
        return notOpen();
    if (const SdkError waited = waitForRead(ms); waited != SdkError::Success)
        return waited;
    const ssize_t n = ::recv(nativeSocket(), buffer, length, 0);
    // A reset is the peer's close as much as an orderly end is (a close with linger 0 resets).
    if (n < 0 && errno == ECONNRESET) {
        SocketBase::close();
        setLastErr(ECONNRESET);
        return SdkError::ConnectionBroken;
    }
    if (n < 0) {
        SocketBase::close();
        setLastErr(ECONNABORTED);
        return SdkError::Interrupted;
    }
    if (n == 0) {
        SocketBase::close();
        setLastErr(ECONNRESET);
        return SdkError::ConnectionBroken;
    }
    length = static_cast<uint32_t>(n);
    countReceived(length);
    setLastErr(0);
    return SdkError::Success;
}

void TcpClient::clearRecvBuffer()
{
    char scratch[1024];
    while (isOpen() && waitForRead(1) == SdkError::Success) {
        const ssize_t n = ::recv(nativeSocket(), scratch, sizeof scratch, 0);
        if (n > 0) {
            countReceived(static_cast<uint64_t>(n));
            setLastErr(0);
            return;
        }
        setLastErr(n == 0 ? ECONNRESET : ECONNABORTED);
        SocketBase::close();
    }
}

SdkError TcpClient::setNoDelay(bool on) { return setIntOption(IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }
SdkError TcpClient::setKeepalive(bool on) { return setIntOption(SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0); }
SdkError TcpClient::setSendBufSize(int size) { return setIntOption(SOL_SOCKET, SO_SNDBUF, size); }
SdkError TcpClient::getNoDelay(bool& on) { return getBoolOption(IPPROTO_TCP, TCP_NODELAY, on); }
SdkError TcpClient::getKeepalive(bool& on) { return getBoolOption(SOL_SOCKET, SO_KEEPALIVE, on); }
SdkError TcpClient::getSendBufSize(int& size) { return getIntOption(SOL_SOCKET, SO_SNDBUF, size); }

SdkError TcpClient::setLinger(uint16_t onoff, uint16_t seconds)
{
    if (!isOpen())
        return notOpen();
    const linger value{onoff, seconds};
    return setSocketOpt(SOL_SOCKET, SO_LINGER, &value, sizeof value) == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError TcpClient::getLinger(uint16_t& onoff, uint16_t& seconds)
{
    if (!isOpen())
        return notOpen();
    linger value{};
    int length = sizeof value;
    const int result = getSocketOpt(SOL_SOCKET, SO_LINGER, &value, &length);
    onoff = static_cast<uint16_t>(value.l_onoff);
    seconds = static_cast<uint16_t>(value.l_linger);
    return result == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError TcpServer::listen(const SocketAddr& addr, int backlog)
{
    if (const SdkError bound = bind(addr); bound != SdkError::Success)
        return bound;
    const int result = ::listen(nativeSocket(), backlog);
    setLastErr(result == 0 ? 0 : errno);
    return result == 0 ? SdkError::Success : SdkError::Unspecified;
}

SdkError TcpServer::accept(TcpClient& client, uint32_t ms)
{
    if (!isOpen())
        return notOpen();
    if (const SdkError waited = waitForRead(ms); waited != SdkError::Success)
        return waited;
    const int handle = ::accept4(nativeSocket(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (handle < 0) {
        setLastErr(errno);
        return SdkError::Unspecified;
    }
    client.setNativeSocket(handle);
    setLastErr(0);
    return SdkError::Success;
}

} // namespace utils
