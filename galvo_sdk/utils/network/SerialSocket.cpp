#include "utils/network/SerialSocket.h"

#include "utils/network/SystemError.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <limits.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace utils {
namespace {

bool baudConstant(uint32_t rate, speed_t& out)
{
    switch (rate) {
    case 110: out = B110; return true;
    case 300: out = B300; return true;
    case 600: out = B600; return true;
    case 1200: out = B1200; return true;
    case 2400: out = B2400; return true;
    case 4800: out = B4800; return true;
    case 9600: out = B9600; return true;
    case 19200: out = B19200; return true;
    case 38400: out = B38400; return true;
    case 57600: out = B57600; return true;
    case 115200: out = B115200; return true;
    // 14400, 128000 and 256000 have no termios constant: refused rather than set wrong.
    default: return false;
    }
}

std::string firstLine(const std::string& file)
{
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The USB device folder above a tty's device link, or empty.
std::string usbParent(const std::string& ttyName)
{
    char resolved[PATH_MAX];
    if (!realpath(("/sys/class/tty/" + ttyName + "/device").c_str(), resolved))
        return {};
    std::string dir = resolved;
    while (dir.size() > 1) {
        if (!firstLine(dir + "/idVendor").empty())
            return dir;
        dir = dir.substr(0, dir.rfind('/'));
    }
    return {};
}

} // namespace

SerialSocket& SerialSocket::operator=(SerialSocket&& other) noexcept
{
    if (this != &other) {
        close();
        swap(other);
    }
    return *this;
}

SerialSocket::~SerialSocket() { close(); }

SdkError SerialSocket::notOpen()
{
    setLastErr(EBADF);
    return SdkError::NotOpen;
}

std::string SerialSocket::devicePath(const std::string& name)
{
    return name.rfind("/dev/", 0) == 0 ? name : "/dev/" + name;
}

SdkError SerialSocket::open(const SerialAddr& settings)
{
    close();
    setLastErr(0);
    const int fd = ::open(devicePath(settings.port).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        setLastErr(errno);
        return SdkError::OpenFailed;
    }
    if (const SdkError result = configureSerial(fd, settings); result != SdkError::Success) {
        ::close(fd);
        return result;
    }
    tcflush(fd, TCIOFLUSH);
    setNativeSocket(fd);
    return SdkError::Success;
}

SdkError SerialSocket::configureSerial(int fd, const SerialAddr& settings)
{
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        setLastErr(errno);
        return SdkError::Unspecified;
    }
    speed_t speed = 0;
    if (!baudConstant(settings.baudRate, speed) || settings.dataBits < 5 || settings.dataBits > 8 ||
        settings.parity > ParitySpace || settings.stopBits < StopBitsOne || settings.stopBits > StopBitsOnePointFive)
        return SdkError::InvalidArgument;
    cfmakeraw(&tio);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | kSizes[settings.dataBits - 5] | CLOCAL | CREAD;
    tio.c_cflag &= ~(PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    if (settings.parity != ParityNone)
        tio.c_cflag |= PARENB;
    if (settings.parity == ParityOdd || settings.parity == ParityMark)
        tio.c_cflag |= PARODD;
    if (settings.parity == ParityMark || settings.parity == ParitySpace)
        tio.c_cflag |= CMSPAR;
    // termios has no one and a half stop bits; two is the nearest.
    if (settings.stopBits != StopBitsOne)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF);
    if (settings.flowControl == FlowXonXoff)
        tio.c_iflag |= IXON | IXOFF;
    if (settings.flowControl == FlowRtsCts)
        tio.c_cflag |= CRTSCTS;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &tio) != 0) {
        setLastErr(errno);
        return SdkError::OpenFailed;
    }
    return SdkError::Success;
}

SdkError SerialSocket::waitForRead(uint32_t ms)
{
    if (!isOpen())
        return notOpen();
    pollfd entry{nativeSocket(), POLLIN, 0};
    // 0: looks without waiting.
    const int result = ::poll(&entry, 1, static_cast<int>(ms));
    if (result < 0) {
        setLastErr(errno);
        return SdkError::Unspecified;
    }
    if (result == 0 || !(entry.revents & POLLIN)) {
        setLastErr(ETIMEDOUT);
        return SdkError::Timeout;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::read(void* buffer, uint32_t& length, uint32_t totalMs, uint32_t waitMs)
{
    if (!isOpen())
        return notOpen();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(totalMs);
    uint32_t count = 0;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (count < length) {
        if (totalMs > 0 && Clock::now() >= deadline) {
            if (count > 0)
                break;
            setLastErr(ETIMEDOUT);
            return SdkError::Timeout;
        }
        const SdkError waited = waitForRead(waitMs);
        if (waited == SdkError::Success) {
            const ssize_t n = ::read(nativeSocket(), bytes + count, 1);
            if (n == 1) {
                ++count;
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            // The end of the file or an error: the device hung up, and no byte comes any more
            // (the port stays readable). What came before is handed over first.
            if (count > 0)
                break;
            setLastErr(n < 0 ? errno : EIO);
            return SdkError::ReadFailed;
        } else if (waited == SdkError::Timeout) {
            if (count > 0)
                break;
        } else {
            return waited;
        }
    }
    length = count;
    countReceived(count);
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::write(const void* data, uint32_t& length)
{
    if (!isOpen())
        return notOpen();
    const ssize_t n = ::write(nativeSocket(), data, length);
    length = n < 0 ? 0 : static_cast<uint32_t>(n);
    if (n < 0) {
        setLastErr(errno);
        return SdkError::WriteFailed;
    }
    countSent(length);
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::close()
{
    if (isOpen())
        ::close(nativeSocket());
    setNativeSocket(invalidHandle());
    return SdkError::Success;
}

uint64_t SerialSocket::getAllSerialDevice(std::vector<SerialDevice>& list)
{
    list.clear();
    DIR* dir = ::opendir("/sys/class/tty");
    if (!dir)
        return 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.rfind("lp", 0) == 0 || name == "." || name == "..")
            continue;
        if (::access(("/sys/class/tty/" + name + "/device").c_str(), F_OK) != 0)
            continue;
        SerialDevice device{"/dev/" + name, name, {}};
        if (const std::string usb = usbParent(name); !usb.empty()) {
            device.friendlyName = firstLine(usb + "/product");
            device.hardwareId = firstLine(usb + "/idVendor") + ":" + firstLine(usb + "/idProduct");
        }
        list.push_back(std::move(device));
    }
    ::closedir(dir);
    return list.size();
}

bool SerialSocket::isSerialPortExist(const char* name)
{
    std::vector<SerialDevice> list;
    getAllSerialDevice(list);
    const std::string path = devicePath(name ? name : "");
    for (const auto& device : list)
        if (device.port == path)
            return true;
    return false;
}

} // namespace utils
