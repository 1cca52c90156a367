#pragma once

#include "geometry/Rect2.h"

#include <QList>

#include <memory>

class CutSetting;
class ProjectDocument;
class Shape;

// The test pattern of the galvo lens calibration: the compiled-in project
// (a nominal field of 100 x 100 units centred at (50, 50): the centre cross,
// the orientation mark, the four box edges and the boundary rectangle on tool
// layer T1), read afresh for every use, with one private line setting for
// everything but the rectangle. The pattern is marked in the driver's
// uncorrected field, whose 100 units span the real field. GUI thread only.
class GalvoCalibrationPattern
{
public:
    // How the marks are made: speed in mm/s of the real field, power in %,
    // frequency in kHz, Q-pulse width in ns.
    struct Output {
        float speed = 300.0f;
        float power = 20.0f;
        float frequencyKHz = 30.0f;
        float qPulse = 200.0f;
    };

    static const char* const resourcePath;
    // The side of the nominal field the pattern lies in.
    static constexpr float nominalField = 100.0f;

    GalvoCalibrationPattern();
    ~GalvoCalibrationPattern();
    GalvoCalibrationPattern(const GalvoCalibrationPattern&) = delete;
    GalvoCalibrationPattern& operator=(const GalvoCalibrationPattern&) = delete;

    // Reads the project anew and puts its shapes on their layers; false, with
    // no document and no setting, when it cannot be read.
    bool loadCalibrationProject();
    // Loads, then moves the edges in and scales the mark and the rectangle so
    // that the box has the side boxSize / fieldSize x 100 about the centre,
    // and sets the line setting's output (the speed scaled by 100 / field).
    bool prepareCalibrationJob(float boxSize, float fieldSize, const Output& output);
    // A group passes the layer on to every shape inside it, nested groups
    // too; any other shape takes it. Directly: no undo, no use counts.
    static void assignCalibrationLayer(Shape* shape, CutSetting* layer);

    // The document's top-level shapes in order (owned by it).
    const QList<Shape*>& shapes() const { return shapeList; }
    const CutSetting* calibrationLayer() const { return layer.get(); }
    // The centre cross's bounds: the whole nominal field.
    Rect2 jobBounds() const;
    void clear();

private:
    std::unique_ptr<ProjectDocument> document;
    QList<Shape*> shapeList;
    std::unique_ptr<CutSetting> layer;
};
