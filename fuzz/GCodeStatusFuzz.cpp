#include "FuzzTarget.h"

#include "laser/gcode/GCodeStatusReports.h"

// Status and position reports of the G-code firmwares, one input line at a
// time through every reader, with the position records kept across lines as
// a driver keeps them.
namespace {

void feed(const QByteArray& input)
{
    GrblPositionRecords records;
    const ReportAxisMapping mapping{-1.0f, true};
    for (const QByteArray& line : input.split('\n')) {
        parseGrblStatusReport(line, records, line.size() % 2 == 1);
        for (const QByteArray& field : statusReportFields(line))
            grblStateNumber(field);
        ReportedAxes axes;
        if (readAxisValueList(line, axes))
            mappedPosition(axes, mapping);
        parseMarlinPosition(line, mapping);
        parseRepRapPosition(line, mapping);
        parseSmoothieStatusReport(line, mapping);
        parseProbeReport(line);
        parseToolLengthReport(line);
    }
}

QList<QByteArray> seeds()
{
    return {"<Idle|MPos:1.000,2.000,0.000|FS:0,0|WCO:0.000,0.000,0.000>\n"
            "<Run|WPos:-1.5,3.25,0,7|Bf:15,128|FS:500,1000|Ov:100,100,100>",
            "<Idle,MPos:0.000,0.000,0.000,WPos:0.000,0.000,0.000>",
            "X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0",
            "X:1.000 Y:2.000 Z:3.000 U:0.000 E0:0.0 Count 0 0 0 Machine 1.000 2.000 3.000 Bed comp 0.000",
            "<Idle|MPos:1.0000,2.0000,0.0000|WPos:1.0000,2.0000,0.0000|F:0.0,100.0>",
            "[PRB:1.000,2.000,-3.500:1]\n[TLO:0.250]"};
}

} // namespace

CORVANE_FUZZ_TARGET(GCodeStatus, feed, seeds)
