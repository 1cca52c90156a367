#pragma once

#include "io/Translator.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;
class Shape;

// Illustrator files: reads Illustrator and PDF documents, and writes shapes
// as an Illustrator 5 file (PostScript text with the document structuring
// comments and procedure sets that Illustrator 5 readers expect).
class AITranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("Illustrator"); }

    // --- export ---
    // Writes every vector shape's outline as stroked paths in the layer's
    // CMYK colour, in points (AITranslatorExport.cpp). False for an empty list
    // or when a write failed.
    bool Export(const QList<Shape*>& shapes, QIODevice* device) override;
    // The comments, prolog, setup and layer opening.
    bool writeHeader(const QList<Shape*>& shapes, QIODevice* device);
    // One shape's subpaths; groups and virtual arrays recurse.
    bool writeShape(Shape* shape, QIODevice* device);
};

// A text for a one-line structuring comment: control characters (line
// breaks above all, which would start PostScript lines of their own) are
// dropped.
QString singleLineComment(const QString& text);
