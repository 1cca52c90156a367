#pragma once

#include "io/Translator.h"

#include "geometry/Point2.h"
#include "shapes/path/PathGeometry.h"

#include <QMap>

class CutSetting;
class GroupShape;
class RdByteReader;

// Reads the job files that the DSP laser controllers store and run: the
// controller's command stream, scrambled byte by byte. Each travel move starts
// a new path, each cut move adds a straight segment to it; the layer colours
// the file declares choose each path's palette layer. The result is one group
// in millimetres, not mirrored; null when the file cuts nothing.
class RDTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("Ruida UFile"); }
    Shape* Import(const char* data, qint64 size) override;

private:
    void readCommand(quint8 command, RdByteReader& reader);
    void travel();
    void cut();
    // Ends the current path and starts a new one on the layer number's palette layer.
    void startPath(quint8 layer);
    void endPath();
    Point2 headMillimetres() const;

    QMap<quint8, quint32> layerColors; // controller layer -> 0xBBGGRR
    GroupShape* group = nullptr;
    // The path that moves and cuts extend.
    PathGeometry currentPath;
    CutSetting* currentPathLayer = nullptr;
    quint8 layerNumber = 255;
    // Micrometres; 64 bits, so that any number of relative moves cannot overflow.
    qint64 headX = 0;
    qint64 headY = 0;
    qint64 shapesMade = 0;
};
