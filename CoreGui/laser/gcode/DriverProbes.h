#pragma once

#include <QString>

struct ControllerProbeContext;

// The discovery probes of the DSP and galvo families: each lets the family's
// own driver (from the context's driver maker, `createProtocol` by default)
// try to connect over the transport it needs, and on success appends one
// record with what the driver read (see DiscoveryAnswers). A kind without a
// driver in the program yet gives false. True when a record was appended.
// GUI thread; a galvo probe blocks up to 3 s while the board reports.
bool probeKqwFiber(const ControllerProbeContext& context);
bool probeEzCad3(const ControllerProbeContext& context, const QString& usbDesignation);
bool probeJczFiber(const ControllerProbeContext& context, const QString& usbDesignation);
// The port name, or the FTDI serial number when `ftdi` is set.
bool probeRuida(const ControllerProbeContext& context, const QString& port, bool ftdi);
// The port name, or the libusb designation when `libusb` is set; the product
// text (may be empty) is appended to the description.
bool probeTopWisdom(const ControllerProbeContext& context, const QString& port, const QString& product,
                    bool libusb);
bool probeTrocen(const ControllerProbeContext& context, const QString& usbDesignation);

// The text of a JCZ board type; "Unknown" for 0 and any value not in the table.
QString jczBoardTypeText(int type);
