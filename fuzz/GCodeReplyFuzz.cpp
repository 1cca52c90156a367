#include "FuzzTarget.h"

#include "laser/gcode/GCodeReplies.h"

// Reply lines of the G-code controllers through every reply reader, and the
// whole input as a command text scanned for its units.
namespace {

void feed(const QByteArray& input)
{
    for (QByteArray line : input.split('\n')) {
        stripReplyPrefix(line);
        isAcknowledgement(line);
        isResponseLine(line, true);
        isResponseLine(line, false);
        parseSettingLine(line);
        parseOptBufferSize(line);
        parseClusterSize(line);
        g54OffsetNonZero(line);
        isUnlockRequest(line);
        const QByteArray name = grblFirmwareName(line);
        grblSupportsVariablePower(name.mid(5));
    }
    detectJobUnits(input, "G21", "G20");
}

QList<QByteArray> seeds()
{
    return {"ok\nerror:9\nALARM:1\n[MSG:'$H'|'$X' to unlock]", "{\"r\":{}}ok\nM100 ok",
            "Grbl 1.1h ['$' for help]\n[VER:1.1h.20190825:]\n[OPT:VZ,15,128]\n[CLUSTER:4]",
            "$110=5000.000 (x max rate, mm/min)\n$32=1\n[G54:1.000,0.000,0.000]",
            "G21 G90\nG0 X1 Y2\nG20\nG210"};
}

} // namespace

CORVANE_FUZZ_TARGET(GCodeReply, feed, seeds)
