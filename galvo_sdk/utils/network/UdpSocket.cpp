#include "utils/network/UdpSocket.h"

#include "utils/log/Logger.h"
#include "utils/network/NetworkInterface.h"
#include "utils/network/NetworkSettings.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

namespace utils {

SdkError UdpSocket::open()
{
    close();
    const SdkError result = SocketBase::open(AF_INET, SOCK_DGRAM, IPPROTO_UDP, true);
    if (result != SdkError::Success)
        Logger(LogLevel::Error, "Utils", "udp socket open failed: %08x", static_cast<unsigned>(result));
    return result;
}

SdkError UdpSocket::setBroadcast(bool on) { return setIntOption(SOL_SOCKET, SO_BROADCAST, on ? 1 : 0); }

SdkError UdpSocket::getBroadcast(bool& on) { return getBoolOption(SOL_SOCKET, SO_BROADCAST, on); }

SdkError UdpSocket::sendto(const void* data, int& length, const SocketAddr& addr)
{
    if (!isOpen())
        return notOpen();
    sockaddr_in target{};
    if (addr.port == 0 || !toSockaddr(addr, target)) {
        setLastErr(EINVAL);
        return SdkError::InvalidArgument;
    }
    int sent = 0;
    const auto* bytes = static_cast<const char*>(data);
    while (sent < length) {
        const ssize_t n = ::sendto(nativeSocket(), bytes + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL,
                                   reinterpret_cast<sockaddr*>(&target), sizeof target);
        if (n < 0) {
            setLastErr(errno);
            return SdkError::WriteFailed;
        }
        sent += static_cast<int>(n);
    }
    length = sent;
    countSent(static_cast<uint64_t>(sent));
    setLastErr(0);
    return SdkError::Success;
}

SdkError UdpSocket::recvfrom(void* buffer, int& length, SocketAddr& from, int ms)
{
    if (!isOpen())
        return notOpen();
    const SdkError waited = waitForRead(static_cast<uint32_t>(ms < 0 ? 0 : ms));
    if (waited != SdkError::Success)
        return waited;
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    // MSG_TRUNC makes the answer the datagram's true size, so an oversized one is told apart.
    const ssize_t n = ::recvfrom(nativeSocket(), buffer, static_cast<size_t>(length), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (n < 0) {
        setLastErr(errno);
        close();
        return SdkError::Interrupted;
    }
    if (n > length) {
        setLastErr(EMSGSIZE);
        return SdkError::Interrupted;
    }
    from = fromSockaddr(sender);
    length = static_cast<int>(n);
    countReceived(static_cast<uint64_t>(n));
    setLastErr(0);
    return SdkError::Success;
}

SdkError UdpSocket::broadcast(UdpSocket& socket, const void* data, int& length, uint16_t port, bool toAll)
{
    if (const SdkError result = socket.setBroadcast(true); result != SdkError::Success)
        return result;
    if (toAll)
        return socket.sendto(data, length, SocketAddr(NetworkSettings::limitedBroadcast().c_str(), port));
    std::vector<Interface> interfaces;
    if (getNetworkInterfaces(interfaces, true) == 0) {
        Logger(LogLevel::Error, "Utils", "no available network, please check your network connection.");
        return SdkError::Unspecified;
    }
    bool anySent = false;
    for (const auto& adapter : interfaces) {
        int sent = length;
        if (socket.sendto(data, sent, SocketAddr(adapter.broadcast.c_str(), port)) == SdkError::Success)
            anySent = true;
        else
            Logger(LogLevel::Warning, "Utils").write(socket.getLastErr());
    }
    return anySent ? SdkError::Success : SdkError::WriteFailed;
}

} // namespace utils
