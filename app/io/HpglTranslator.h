#pragma once

#include "io/Translator.h"

#include "geometry/Point2.h"
#include "shapes/path/PathGeometry.h"

class CutSetting;
class GroupShape;

// Reads pen-plotter files in HPGL: pen selection (the palette layer of the
// pen's number), pen up and down, absolute moves and absolute arcs. Each
// pen-down stroke becomes a path; a stroke of zero length a tiny dot. The
// result is one group in millimetres, mirrored like the current device;
// null when the file drew nothing.
//
// A drawing command or an arc before any pen-up move starts its stroke at
// the current position; plotter units are 1016 or, with the preference
// Hpgl_1000, 1000 per inch for points and arc centres alike.
class HPGLTranslator : public Translator
{
public:
    QString GetName() const override { return QStringLiteral("HPGL"); }
    Shape* Import(const char* data, qint64 size) override;

private:
    void readCommand(const QByteArray& command);
    void selectPen(const QByteArray& command);
    void penCommand(const QByteArray& command, const QList<float>& values);
    void arc(const QList<float>& values);
    void startPath(const Point2& at);
    void lineTo(const Point2& to);
    void finishPath();
    float millimetresPerUnit() const;

    GroupShape* group = nullptr;
    CutSetting* currentLayer = nullptr;
    // The stroke being drawn, while hasPath.
    PathGeometry stroke;
    CutSetting* strokeLayer = nullptr;
    bool hasPath = false;
    bool penDown = false;
    Point2 position;
    qint64 shapesMade = 0;
};
