#include "UsbBridge.h"

#include "TestPaths.h"
#include "fakeusb/UsbBridgeWire.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>

#include <poll.h>
#include <sys/un.h>

namespace {

// Waits for the socket to be readable or the wake pipe written; false on the latter.
bool readable(int socket, int wake)
{
    pollfd fds[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
        if (errno != EINTR)
            return false;
    }
    return !(fds[1].revents & POLLIN) && (fds[0].revents & (POLLIN | POLLHUP | POLLERR));
}

} // namespace

UsbBridge::UsbBridge(std::unique_ptr<UsbBackend> backend) : usb(std::move(backend))
{
    if (!folder.isValid())
        return;
    socketPath = folder.filePath(QStringLiteral("usb"));
    const QByteArray path = socketPath.toLocal8Bit();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof address.sun_path || ::pipe2(wake, O_CLOEXEC) != 0)
        return;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return;
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(s, 4) != 0) {
        ::close(s);
        return;
    }
    listener = s;
    server = std::thread([this] { serve(); });
}

UsbBridge::~UsbBridge()
{
    stopping.store(true);
    if (wake[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake[1], &byte, 1);
    }
    if (server.joinable())
        server.join();
    for (int fd : {listener, wake[0], wake[1]})
        if (fd >= 0)
            ::close(fd);
}

void UsbBridge::addTo(QProcessEnvironment& environment) const
{
    const QString fakeLibrary = testpaths::buildFolder() + QStringLiteral("/fakeusb");
    const QString path = environment.value(QStringLiteral("LD_LIBRARY_PATH"));
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), path.isEmpty() ? fakeLibrary : fakeLibrary + QLatin1Char(':') + path);
    environment.insert(QString::fromLatin1(usbwire::socketVariable), socketPath);
}

void UsbBridge::serve()
{
    while (!stopping.load() && readable(listener, wake[0])) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        serveConnection(connection);
        ::close(connection);
    }
}

// Each request is answered through the back end as the program's own back end would answer it.
void UsbBridge::serveConnection(int connection)
{
    using usbwire::Kind;
    std::vector<uint8_t> body, answer;
    uint8_t kind = 0;
    while (!stopping.load() && readable(connection, wake[0]) && usbwire::receiveFrame(connection, kind, body)) {
        answer.clear();
        size_t at = 0;
        int32_t status = UsbSuccess;
        switch (Kind(kind)) {
        case Kind::List: {
            int listed = 0;
            const auto devices = usb->listDevices(listed);
            status = listed;
            for (const UsbDeviceEntry& d : devices.value_or(QList<UsbDeviceEntry>())) {
                usbwire::putValue(answer, uint8_t(d.bus));
                usbwire::putValue(answer, uint8_t(d.address));
                usbwire::putValue(answer, quint16(d.vendorId));
                usbwire::putValue(answer, quint16(d.productId));
            }
            break;
        }
        case Kind::Open: {
            const auto bus = usbwire::takeValue<uint8_t>(body, at);
            const auto address = usbwire::takeValue<uint8_t>(body, at);
            int listed = 0;
            status = UsbNoDevice;
            for (const UsbDeviceEntry& d : usb->listDevices(listed).value_or(QList<UsbDeviceEntry>()))
                if (d.bus == bus && d.address == address)
                    status = usb->open(d);
            break;
        }
        case Kind::Close:
            usb->close(0);
            break;
        case Kind::Claim:
            status = usb->claimInterface(usbwire::takeValue<uint8_t>(body, at));
            break;
        case Kind::Bulk: {
            const auto endpoint = usbwire::takeValue<uint8_t>(body, at);
            const auto length = int(std::min(usbwire::takeValue<uint32_t>(body, at), usbwire::maxBody));
            const auto timeout = usbwire::takeValue<uint32_t>(body, at);
            std::vector<unsigned char> data(static_cast<size_t>(length));
            if (!(endpoint & 0x80) && at < body.size())
                std::memcpy(data.data(), body.data() + at, std::min(body.size() - at, data.size()));
            int moved = 0;
            status = usb->bulkTransfer(endpoint, data.data(), length, moved, timeout);
            usbwire::putValue(answer, uint32_t(moved));
            if (endpoint & 0x80)
                usbwire::put(answer, data.data(), size_t(std::clamp(moved, 0, length)));
            break;
        }
        case Kind::Control: {
            const auto type = usbwire::takeValue<uint8_t>(body, at);
            const auto request = usbwire::takeValue<uint8_t>(body, at);
            const auto value = usbwire::takeValue<uint16_t>(body, at);
            const auto index = usbwire::takeValue<uint16_t>(body, at);
            const auto length = usbwire::takeValue<uint16_t>(body, at);
            std::vector<unsigned char> data(length);
            if (!(type & 0x80) && at < body.size())
                std::memcpy(data.data(), body.data() + at, std::min(body.size() - at, data.size()));
            status = usb->controlTransfer(type, request, value, index, data.data(), length, 1000);
            if (type & 0x80)
                usbwire::put(answer, data.data(), data.size());
            break;
        }
        default:
            status = UsbNotSupported;
            break;
        }
        if (!usbwire::sendFrame(connection, status, answer))
            return;
    }
}
