#include "machine/PortChoices.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

namespace {
const char* const AutoPort = "(Auto)";
const char* const ChoosePort = "(Choose)";

bool reportsIds(const SerialPortDescription& port)
{
    return port.vendorId != 0 || port.productId != 0;
}

bool passesFilters(const SerialPortDescription& port, const QList<quint32>& usbIds)
{
    if (usbIds.isEmpty())
        return portMatchesUsbId(port, 0);
    return std::any_of(usbIds.cbegin(), usbIds.cend(), [&](quint32 ids) { return portMatchesUsbId(port, ids); });
}

PortChoice headChoice(bool autoPort)
{
    return autoPort ? autoPortChoice() : choosePortChoice();
}
} // namespace

PortChoice autoPortChoice()
{
    //: software can make an automatic selection
    return {QCoreApplication::translate("MainWindow", "(Auto)"), QString::fromLatin1(AutoPort)};
}

PortChoice choosePortChoice()
{
    //: user needs to choose an option
    return {QCoreApplication::translate("MainWindow", "(Choose)"), QString::fromLatin1(ChoosePort)};
}

bool isHeadPortText(const QString& port)
{
    return port == QLatin1String(AutoPort) || port == QLatin1String(ChoosePort);
}

QList<PortChoice> serialPortChoices(const QList<SerialPortDescription>& ports, const QList<quint32>& usbIds,
                                    bool autoPort, const QString& remembered, const QList<SerialPortLink>& links)
{
    QList<SerialPortDescription> ordered = ports;
    std::stable_partition(ordered.begin(), ordered.end(), reportsIds);
    QList<PortChoice> choices{headChoice(autoPort)};
    for (const SerialPortDescription& port : ordered) {
        if (!passesFilters(port, usbIds))
            continue;
        choices.append({port.name, port.name});
        const QString device = QFileInfo(port.systemLocation).canonicalFilePath();
        for (const SerialPortLink& link : links)
            if (!device.isEmpty() && link.target == device)
                choices.append({link.path, link.path});
    }
    const bool listed = std::any_of(choices.cbegin(), choices.cend(),
                                    [&](const PortChoice& choice) { return choice.port == remembered; });
    if (isSerialDevicePath(remembered) && !listed)
        choices.append({remembered, remembered});
    return choices;
}

QList<PortChoice> ftdiPortChoices(const QStringList& devices, bool autoPort)
{
    QList<PortChoice> choices{headChoice(autoPort)};
    for (const QString& device : devices)
        choices.append({device, device});
    return choices;
}
