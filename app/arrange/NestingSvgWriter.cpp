#include "arrange/NestingSvgWriter.h"

#include "base/FileContents.h"
#include "io/SvgTranslator.h"

#include "shapes/path/PathShape.h"

#include <QSaveFile>

bool writeNestingSvg(const QString& path, const QList<PathShape*>& outlines, const XForm& flip)
{
    // The export applies the view's mirror itself; flip is that same mirror.
    Q_UNUSED(flip);
    QList<Shape*> shapes;
    for (PathShape* outline : outlines)
        shapes.append(outline);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    SVGTranslator writer;
    writer.writeIds = true;
    writer.keepFillShapes = true;
    return writer.Export(shapes, &file) && commitSaveFile(file);
}
