#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "document/ProjectDocument.h"
#include "shapes/Shape.h"

#include <QBuffer>

// Project files: the whole read (layers, machine blocks, shapes of every
// kind, links), what a read hands to the drawing, and a save of the result.
namespace {

void feed(const QByteArray& input)
{
    ProjectDocument doc;
    doc.setGeometrySharing(input.size() % 2 == 0); // both ways of holding geometry
    QBuffer in;
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    if (!doc.LoadProject(in))
        return;
    fuzzsamples::exerciseShapes(doc);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    doc.SaveProject(out, doc.FormatVersion == 0 ? 0 : 1, QString());
}

QList<QByteArray> seeds()
{
    return {fuzzsamples::projectFile(0), fuzzsamples::projectFile(1)};
}

} // namespace

CORVANE_FUZZ_TARGET(ProjectFile, feed, seeds)
