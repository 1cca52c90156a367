#pragma once

#include "utils/debug/SdkError.h"
#include "utils/network/IoBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

enum SerialBaudRate : uint32_t {
    BaudRate110 = 110, BaudRate300 = 300, BaudRate600 = 600, BaudRate1200 = 1200, BaudRate2400 = 2400,
    BaudRate4800 = 4800, BaudRate9600 = 9600, BaudRate14400 = 14400, BaudRate19200 = 19200,
    BaudRate38400 = 38400, BaudRate57600 = 57600, BaudRate115200 = 115200, BaudRate128000 = 128000,
    BaudRate256000 = 256000,
};
enum SerialDataBit : uint8_t { DataBits5 = 5, DataBits6 = 6, DataBits7 = 7, DataBits8 = 8 };
enum SerialParity : uint8_t { ParityNone = 0, ParityOdd = 1, ParityEven = 2, ParityMark = 3, ParitySpace = 4 };
enum SerialStopBit : uint8_t { StopBitsOne = 1, StopBitsTwo = 2, StopBitsOnePointFive = 3 };
enum SerialFlowCtl : uint8_t { FlowNone = 0, FlowXonXoff = 1, FlowRtsCts = 2 };

// A port and its line settings. A name beginning with /dev/ is used as it is; any other gets
// /dev/ in front ("ttyUSB0").
struct SerialAddr {
    SerialAddr(std::string port = "ttyS0", SerialBaudRate baudRate = BaudRate115200, SerialDataBit dataBits = DataBits8,
               SerialParity parity = ParityNone, SerialStopBit stopBits = StopBitsOne, SerialFlowCtl flowControl = FlowNone)
        : port(std::move(port)), baudRate(baudRate), dataBits(dataBits), parity(parity), stopBits(stopBits),
          flowControl(flowControl)
    {
    }
    std::string port;
    SerialBaudRate baudRate;
    SerialDataBit dataBits;
    SerialParity parity;
    SerialStopBit stopBits;
    SerialFlowCtl flowControl;
};

struct SerialDevice {
    std::string port;          // "/dev/ttyUSB0"
    std::string friendlyName;  // the USB parent's product text, when there is one
    std::string hardwareId;    // "idVendor:idProduct" of the USB parent
};

// A serial port through termios. The last-error word holds errno values as the sockets' does,
// and the port counts the bytes it wrote and read.
class SerialSocket : public IoBase<int> {
public:
    SerialSocket() = default;
    SerialSocket(SerialSocket&& other) noexcept = default;
    SerialSocket& operator=(SerialSocket&& other) noexcept;
    ~SerialSocket();

    SdkError open(const SerialAddr& settings);
    bool isOpen() const { return nativeSocket() >= 0; }
    SdkError write(const void* data, uint32_t& length);
    // Byte by byte: ends at the first gap of waitMs (0: as soon as no byte waits) after at least
    // one byte, or when totalMs (0: no limit) has passed; Timeout when nothing came. A device
    // that hung up ends it with the bytes before, else with ReadFailed (its errno, or EIO).
    SdkError read(void* buffer, uint32_t& length, uint32_t totalMs, uint32_t waitMs);
    // Success when a byte waits, looking for up to ms (0: at once); Timeout when none came.
    SdkError waitForRead(uint32_t ms);
    SdkError close();

    static uint64_t getAllSerialDevice(std::vector<SerialDevice>& list);
    static bool isSerialPortExist(const char* name);
    static std::string devicePath(const std::string& name);

private:
    SdkError configureSerial(int fd, const SerialAddr& settings);
    SdkError notOpen();
};

} // namespace utils
