// The job trailer: the cut length and the checksum the controller checks.
#include "laser/dsp/Protocol_Ruida.h"

#include "laser/dsp/RuidaJobStream.h"

namespace {

constexpr quint32 kChecksumBase = 0xD7; // the value of the job's last byte

} // namespace

void Protocol_Ruida::WriteJobTrailer(RuidaJobStream& out)
{
    out.put({0xE7, 0x00});
    if (IsRdcClass()) {
        const qint32 mm = qint32(enc.travelX / 1000 + enc.travelY / 1000);
        out.put({0xDA, 0x01, 0x06, 0x20}).packed32(mm).packed32(mm);
        if (model != int(RuidaModel::RDC6332M)) {
            quint32 sum = kChecksumBase;
            for (const char byte : std::as_const(out.buffer()))
                sum += quint8(byte);
            out.put({0xE5, 0x05}).packed32(qint32(sum));
        }
    }
    out.put({0xD7});
}
