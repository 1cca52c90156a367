#pragma once

#include "laser/transport/SerialPortList.h"

#include <QList>
#include <QString>

// One entry of the laser panel's port box: what it shows and the port text it
// hands to the device selection (item data).
struct PortChoice {
    QString text;
    QString port;
    bool operator==(const PortChoice&) const = default;
};

// The head entries. Their port texts are never translated: "(Auto)" lets the
// software choose, "(Choose)" asks the user to.
PortChoice autoPortChoice();
PortChoice choosePortChoice();
// Whether a port text is one of the head entries' (no port of its own).
bool isHeadPortText(const QString& port);

// The serial entries of the box: the head entry ("(Auto)" when the driver can
// choose a port itself), then the ports that pass the driver's USB id
// filters (none: any USB serial bridge), those that report ids before those
// that report none, each followed by the stable links that lead to it. A
// remembered port given by path (a udev link, a pty) that is not listed yet
// is added after them.
QList<PortChoice> serialPortChoices(const QList<SerialPortDescription>& ports, const QList<quint32>& usbIds,
                                    bool autoPort, const QString& remembered,
                                    const QList<SerialPortLink>& links = {});

// The FTDI entries: the head entry, then one per device serial.
QList<PortChoice> ftdiPortChoices(const QStringList& devices, bool autoPort);
