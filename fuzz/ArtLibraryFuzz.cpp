#include "FuzzTarget.h"
#include "FuzzSamples.h"

#include "document/ArtLibrary.h"
#include "document/ProjectDocument.h"

#include <QBuffer>
#include <QFile>
#include <QPixmap>

// Art library files: header and index, then each entry's preview and shapes
// data as the library panel reads them.
namespace {

const QString libraryName = QStringLiteral("fuzz.qvart");

void feed(const QByteArray& input)
{
    const QString path = writeFuzzFile(libraryName, input);
    ArtLibrary library;
    if (path.isEmpty() || !library.load(path))
        return;
    for (int k = 0; k < library.entries.size() && k < 8; ++k) {
        // As the art browser shows it (empty bytes give no picture, decoded or not).
        QByteArray preview;
        QPixmap picture;
        if (library.readEntryPreview(k, preview))
            picture.loadFromData(preview);
        QByteArray xml;
        if (!library.readEntryData(k, true, xml))
            continue;
        ProjectDocument doc;
        QBuffer in(&xml);
        in.open(QIODevice::ReadOnly);
        if (doc.ReadShapes(in, false))
            fuzzsamples::exerciseShapes(doc);
    }
}

QList<QByteArray> seeds()
{
    const QString path = writeFuzzFile(libraryName, {});
    ArtLibrary library;
    library.saveAs(path);
    const QByteArray xml = fuzzsamples::shapesBlock();
    library.addEntry({fuzzsamples::pngImage(), xml, 10, 5}, QStringLiteral("first"));
    library.addEntry({QByteArray(), xml, 1, 1}, QStringLiteral("Second"));
    library.rewrite();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return {file.readAll()};
}

} // namespace

CORVANE_FUZZ_TARGET(ArtLibrary, feed, seeds)
