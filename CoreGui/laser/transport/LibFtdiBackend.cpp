#include "laser/transport/LibFtdiBackend.h"

#include <QDebug>

#include <ftdi.h>
#include <libusb.h>

namespace {
// "What is queued" is read with a short wait instead of a queue query.
constexpr int kReadTimeoutMs = 10;

QString deviceString(ftdi_context* context, libusb_device* device, bool serial)
{
    char text[128] = {};
    const int status = serial ? ftdi_usb_get_strings(context, device, nullptr, 0, nullptr, 0, text, sizeof text)
                              : ftdi_usb_get_strings(context, device, nullptr, 0, text, sizeof text, nullptr, 0);
    return status == 0 ? QString::fromLatin1(text) : QString();
}
} // namespace

LibFtdiBackend::LibFtdiBackend() : m_context(ftdi_new()) {}

LibFtdiBackend::~LibFtdiBackend()
{
    close();
    releaseDevices();
    if (m_context)
        ftdi_free(m_context);
}

void LibFtdiBackend::releaseDevices()
{
    for (libusb_device* device : m_devices)
        libusb_unref_device(device);
    m_devices.clear();
}

std::optional<QList<FtdiDeviceEntry>> LibFtdiBackend::listDevices(const QList<quint32>& extraIds)
{
    if (!m_context)
        return std::nullopt;
    releaseDevices();
    QList<quint32> searches{0}; // 0:0 stands for libftdi's own list of FTDI ids
    searches.append(extraIds);
    QList<FtdiDeviceEntry> entries;
    for (quint32 ids : searches) {
        ftdi_device_list* list = nullptr;
        if (ftdi_usb_find_all(m_context, &list, static_cast<int>(ids >> 16), static_cast<int>(ids & 0xFFFF)) < 0)
            continue;
        for (ftdi_device_list* node = list; node; node = node->next) {
            if (m_devices.contains(node->dev))
                continue;
            libusb_device_descriptor descriptor{};
            if (libusb_get_device_descriptor(node->dev, &descriptor) != 0)
                continue;
            m_devices.append(libusb_ref_device(node->dev));
            entries.append({descriptor.idVendor, descriptor.idProduct, deviceString(m_context, node->dev, true),
                            deviceString(m_context, node->dev, false)});
        }
        ftdi_list_free(&list);
    }
    return entries;
}

bool LibFtdiBackend::open(int index)
{
    close();
    if (!m_context || index < 0 || index >= m_devices.size())
        return false;
    qDebug() << "Opening the FTDI device detaches the kernel's ftdi_sio driver: its ttyUSB port is gone while "
                "the device is open";
    if (ftdi_usb_open_dev(m_context, m_devices[index]) < 0) {
        qDebug().noquote() << "FTDI open failed:" << errorText();
        return false;
    }
    m_context->usb_read_timeout = kReadTimeoutMs;
    m_open = true;
    return true;
}

void LibFtdiBackend::close()
{
    if (!m_open)
        return;
    ftdi_usb_close(m_context);
    m_open = false;
}

int LibFtdiBackend::write(const char* bytes, int length)
{
    return ftdi_write_data(m_context, reinterpret_cast<const unsigned char*>(bytes), length);
}

int LibFtdiBackend::read(char* buffer, int capacity)
{
    return ftdi_read_data(m_context, reinterpret_cast<unsigned char*>(buffer), capacity);
}

QString LibFtdiBackend::errorText() const
{
    return m_context ? QString::fromLatin1(ftdi_get_error_string(m_context)) : QStringLiteral("no FTDI context");
}
