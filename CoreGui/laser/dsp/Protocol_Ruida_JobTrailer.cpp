// The job trailer: the cut length and the checksum the controller checks.
#include "laser/dsp/Protocol_Ruida.h"

#include "laser/dsp/RuidaJobStream.h"

namespace {

constexpr quint32 kChecksumBase = 0xD7; // the value of the job's last byte

} // namespace

void Protocol_Ruida::WriteJobTrailer(RuidaJobStream& out)
{
    out.put(ruida::op::BlockEnd);
    if (IsRdcClass()) {
        const qint32 mm = qint32(enc.travelX / 1000 + enc.travelY / 1000);
        out.put(ruida::op::CutLength).packed32(mm).packed32(mm);
        if (model != int(RuidaModel::RDC6332M)) {
            quint32 sum = kChecksumBase;
            for (const char byte : std::as_const(out.buffer()))
                sum += quint8(byte);
            out.put(ruida::op::Checksum).packed32(qint32(sum));
        }
    }
    out.put(ruida::op::JobEnd);
}
