#pragma once

#include "laser/transport/Connection_Serial.h"
#include "laser/transport/SerialPortList.h"

#include <QList>

#include <functional>
#include <memory>

class QSerialPort;

// The ports to try, in order: one pass over the list per allowed id filter (one
// pass accepting any ids when there is none), each pass taking the USB serial
// ports whose ids fit and, when a port name is set, only the port of exactly
// that name. The port used last moves to the front of the list first. A port
// name that is a device path is the one candidate, whatever the list holds.
QList<SerialPortDescription> serialPortCandidates(const QList<SerialPortDescription>& ports,
                                                  const SerialSettings& settings);

// Searches the available ports for the transport and opens the first candidate
// that opens, configured from `settings`. Records the port opened as the
// transport's last port and sets or clears its port-busy flag. Stops early when
// `interrupted` answers true. Null when no port opened.
std::unique_ptr<QSerialPort> searchSerialPort(Connection_Serial& owner, const SerialSettings& settings,
                                              const std::function<bool()>& interrupted);

// Makes a newly opened port ready: raises DTR when asked, or else lets the
// controller settle for a second (in short steps, ending early when
// `interrupted` answers true); raises RTS without hardware flow control; drops
// what the port received before it was ready.
void prepareSerialPort(QSerialPort& port, const SerialSettings& settings, const std::function<bool()>& interrupted);

// Writes the search filter to the debug log.
void logSerialSearchFilter(const SerialSettings& settings);

// Whether the port's device has hung up (unplugged, or the far end of a
// pseudo-terminal closed). The port layer reports that as a plain read error,
// so a read error is checked with this before it is taken as passing.
bool serialDeviceHungUp(const QSerialPort& port);
