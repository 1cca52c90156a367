#pragma once

#include "io/Translator.h"

#include "geometry/Point2.h"

class GroupShape;
class QIODevice;
class QXmlStreamReader;
struct PathGeometry;

// Reads the XML drawings of the SignCut Pro sign-cutting program: each path
// of the file becomes a path of straight and Bezier segments on palette
// layer 0, all in one group scaled by the file's scale and mirrored like the
// current device. Null when the file holds no path (also when it is no such
// drawing at all).
class SCProTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("SignCut Pro"); }
    Shape* Import(const char* data, qint64 size) override;

    // Reads the drawing into the group; false when the first element is not "SignCut".
    bool readDocument(QIODevice& device);

private:
    void readImage(QXmlStreamReader& xml);
    void readPath(QXmlStreamReader& xml);
    static void readNode(QXmlStreamReader& xml, PathGeometry& path);

    float version = 0.0f;
    Point2 scale{1.0f, 1.0f};
    GroupShape* group = nullptr;
    qint64 shapesMade = 0;
};
