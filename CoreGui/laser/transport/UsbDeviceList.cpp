#include "laser/transport/UsbDeviceList.h"

#include "base/DebugLogFlag.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libusb.h>

namespace {
constexpr quint16 kFtdiVendorId = 0x0403;

int usbKey(int bus, int address)
{
    return (bus << 8) | address;
}

int readSysfsNumber(const QString& path, bool* ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *ok = false;
        return 0;
    }
    return file.readAll().trimmed().toInt(ok);
}

// Owns one libusb context and device list for the length of a walk.
class UsbDeviceWalk
{
public:
    UsbDeviceWalk()
    {
        if (libusb_init(&m_context) != 0) {
            m_context = nullptr;
            return;
        }
        m_count = libusb_get_device_list(m_context, &m_list);
    }
    ~UsbDeviceWalk()
    {
        if (m_list)
            libusb_free_device_list(m_list, 1);
        if (m_context)
            libusb_exit(m_context);
    }
    UsbDeviceWalk(const UsbDeviceWalk&) = delete;
    UsbDeviceWalk& operator=(const UsbDeviceWalk&) = delete;

    bool ok() const { return m_context && m_count >= 0; }
    ssize_t size() const { return m_count; }
    libusb_device* at(ssize_t i) const { return m_list[i]; }

private:
    libusb_context* m_context = nullptr;
    libusb_device** m_list = nullptr;
    ssize_t m_count = -1;
};

QString readSerialNumber(libusb_device* device, const libusb_device_descriptor& descriptor)
{
    if (descriptor.iSerialNumber == 0)
        return {};
    libusb_device_handle* handle = nullptr;
    if (libusb_open(device, &handle) != 0)
        return {};
    unsigned char text[64] = {};
    const int length = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text, sizeof text);
    libusb_close(handle);
    return length > 0 ? QString::fromLatin1(reinterpret_cast<const char*>(text), length) : QString();
}
} // namespace

QHash<int, QString> usbSerialPortNames(const QString& sysRoot)
{
    QHash<int, QString> names;
    const QString root = QFileInfo(sysRoot).canonicalFilePath();
    QDir ttyDir(sysRoot + QStringLiteral("/class/tty"));
    const QStringList ttys = ttyDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString& tty : ttys) {
        QString dir = QFileInfo(ttyDir.filePath(tty + QStringLiteral("/device"))).canonicalFilePath();
        while (!dir.isEmpty() && dir.startsWith(root) && dir != root) {
            bool busOk = false, devOk = false;
            const int bus = readSysfsNumber(dir + QStringLiteral("/busnum"), &busOk);
            const int address = readSysfsNumber(dir + QStringLiteral("/devnum"), &devOk);
            if (busOk && devOk) {
                names.insert(usbKey(bus, address), tty);
                break;
            }
            dir = QFileInfo(dir).path();
        }
    }
    return names;
}

bool enumerateUsbDevices(QList<UsbDeviceInfo>& devices)
{
    devices.clear();
    UsbDeviceWalk walk;
    if (!walk.ok())
        return false;
    const QHash<int, QString> ports = usbSerialPortNames(QStringLiteral("/sys"));
    for (ssize_t i = 0; i < walk.size(); ++i) {
        libusb_device* device = walk.at(i);
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(device, &descriptor) != 0)
            continue;
        const int bus = libusb_get_bus_number(device);
        const int address = libusb_get_device_address(device);
        UsbDeviceInfo info;
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        info.devicePath = QStringLiteral("/dev/bus/usb/%1/%2")
                              .arg(bus, 3, 10, QLatin1Char('0'))
                              .arg(address, 3, 10, QLatin1Char('0'))
                              .toLatin1();
        info.portName = ports.value(usbKey(bus, address)).toLatin1();
        devices.append(info);
    }
    return true;
}

QStringList enumerateFtdiDevices()
{
    QStringList serials;
    UsbDeviceWalk walk;
    if (!walk.ok())
        return serials;
    int found = 0;
    for (ssize_t i = 0; i < walk.size(); ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(walk.at(i), &descriptor) != 0 || descriptor.idVendor != kFtdiVendorId)
            continue;
        ++found;
        const QString serial = readSerialNumber(walk.at(i), descriptor);
        if (!serial.isEmpty())
            serials.append(serial);
    }
    if (debugLogFlag())
        qDebug() << "Number of devices is" << found;
    return serials;
}
