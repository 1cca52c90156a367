#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "document/ProjectDocument.h"

#include <QBuffer>

// Shapes blocks: the clipboard's and the art library's shapes data.
namespace {

void feed(const QByteArray& input)
{
    ProjectDocument doc;
    doc.setGeometrySharing(true);
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    if (!doc.ReadShapes(in, true))
        return;
    fuzzsamples::exerciseShapes(doc);
}

QList<QByteArray> seeds()
{
    return {fuzzsamples::shapesBlock()};
}

} // namespace

CORVANE_FUZZ_TARGET(ShapesBlock, feed, seeds)
