#include "FuzzTarget.h"

#include "io/DxfTranslator.h"
#include "shapes/Shape.h"

#include <memory>

// The DXF importer as the import command runs it (under the reduced import
// limits), then the bounds of what it read. Needs the program library (it
// links CorvaneApp; the app tests feed its seeds, the DXF fixtures and the
// inputs kept under tests/data/dxf/fuzz/).
namespace {

void feed(const QByteArray& input)
{
    DXFTranslator translator;
    translator.limits = ImportLimits::reduced();
    translator.silentErrors = true;
    std::unique_ptr<Shape> imported(translator.Import(input.constData(), input.size()));
    if (imported)
        (void)imported->Bounds();
}

QByteArray pairs(const char* text)
{
    QByteArray out;
    for (const QByteArray& pair : QByteArray(text).split('|')) {
        const qsizetype space = pair.indexOf(' ');
        out += pair.left(space) + "\n" + pair.mid(space + 1) + "\n";
    }
    return out;
}

QList<QByteArray> seeds()
{
    return {
        pairs("0 SECTION|2 HEADER|9 $ACADVER|1 AC1009|9 $INSUNITS|70 1|9 $EXTMIN|10 0|20 0|9 $EXTMAX|10 100|20 100|"
              "0 ENDSEC|0 SECTION|2 TABLES|0 TABLE|2 LTYPE|0 LTYPE|2 DASH|73 2|40 2|49 1|49 -1|0 LAYER|2 A|62 -3|"
              "0 STYLE|2 S|3 txt.shx|0 ENDTAB|0 ENDSEC|0 SECTION|2 BLOCKS|0 BLOCK|2 B|10 1|20 1|0 CIRCLE|10 1|20 1|"
              "40 2|0 INSERT|2 C|10 3|20 3|0 ENDBLK|0 BLOCK|2 C|0 ARC|10 0|20 0|40 5|50 10|51 300|0 ENDBLK|0 ENDSEC|"
              "0 SECTION|2 ENTITIES|0 LINE|6 DASH|10 0|20 0|11 9|21 4|0 INSERT|2 B|10 5|20 5|41 2|50 30|70 2|71 2|"
              "44 3|45 3|0 POLYLINE|70 1|0 VERTEX|10 0|20 0|42 0.5|0 VERTEX|10 5|20 0|0 SEQEND|0 TEXT|10 1|20 1|"
              "40 2|1 {\\fArial;A}%%d|72 4|11 3|21 3|0 ENDSEC|0 EOF"),
        pairs("0 SECTION|2 ENTITIES|0 LWPOLYLINE|70 1|10 0|20 0|42 1|10 5|20 0|10 5|20 5|0 ELLIPSE|10 0|20 0|11 4|"
              "21 1|40 0.5|41 0|42 3|0 SPLINE|70 8|71 3|72 8|73 4|40 0|40 0|40 0|40 0|40 1|40 1|40 1|40 1|10 0|20 0|"
              "10 1|20 2|10 3|20 2|10 4|20 0|0 MTEXT|10 0|20 0|40 2|41 10|71 5|72 1|1 a\\Pb\\pxqc;|"
              "0 POLYLINE|70 64|0 VERTEX|70 192|10 0|20 0|0 VERTEX|70 192|10 1|20 0|0 VERTEX|70 128|71 1|72 -2|"
              "0 SEQEND|0 ENDSEC|0 EOF"),
    };
}

} // namespace

CORVANE_FUZZ_TARGET(DxfImport, feed, seeds)
