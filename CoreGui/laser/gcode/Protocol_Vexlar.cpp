#include "laser/gcode/Protocol_Vexlar.h"

#include "laser/transport/Connection_Serial.h"

namespace {
// "product:vendor" in decimal: the board's product 0x0043 of vendor 0x2341.
const char* const vexlar1UsbIds = "67:9025";
} // namespace

Protocol_Vexlar::Protocol_Vexlar() { targetBufferSize.store(127); }

void Protocol_Vexlar::LoadConnectionSettings(Connection* transport)
{
    Connection_Serial* serial = keepConnection(transport);
    if (!transport)
        return;
    if (serial && serial->settings().portName.isEmpty()) {
        serial->setPortSpec(QString::fromLatin1(vexlar1UsbIds));
        serial->setTextBased(true);
    }
    transport->Open();
}

bool Protocol_Vexlar::RotaryAxisAllowed(int axis) { return axis == 1; }

QString Protocol_Vexlar1A3::GetDeviceName() { return QStringLiteral("Vexlar 1 A3"); }
QString Protocol_Vexlar1A4::GetDeviceName() { return QStringLiteral("Vexlar 1 A4"); }
