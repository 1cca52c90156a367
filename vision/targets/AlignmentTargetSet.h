#pragma once

#include "geometry/Rect2.h"
#include "geometry/XForm.h"
#include "targets/AlignmentPattern.h"

#include <QImage>
#include <QList>
#include <QString>

class CutSetting;
class Shape;

// The shapes an alignment procedure burns or prints as its target, built for
// a pattern: crosses, arcs, corner marks, rings and grid lines on the line
// layer; tags and groups on the fill layer. Owns its shapes.
class AlignmentTargetSet
{
public:
    AlignmentTargetSet() = default;
    AlignmentTargetSet(CutSetting* line, CutSetting* fill) : lineLayer(line), fillLayer(fill) {}
    ~AlignmentTargetSet();
    AlignmentTargetSet(const AlignmentTargetSet&) = delete;
    AlignmentTargetSet& operator=(const AlignmentTargetSet&) = delete;

    // Replaces the shapes with the target of the pattern's kind; the bounds
    // become their union, or the work area when there are none. markMode
    // (corner fiducials): 0 symbols, 1 symbols and corner marks, 2 marks only.
    void buildForPattern(const AlignmentPattern& pattern, int markMode);
    void addFiducialTargets(const AlignmentPattern& pattern, int markMode, bool withTags);
    void addHeadTagTargets(const AlignmentPattern& pattern);
    void addRingTargets(const AlignmentPattern& pattern);
    // An AprilTag 36h11 of side size, with a square outline around it when
    // outlineTags is set.
    void addTagShape(QList<Shape*>& list, CutSetting* layer, const XForm& transform, float size, int id) const;

    // Prints the shapes through the installed print handler, leaving this set
    // empty; they are deleted when printing ends.
    void print();
    void clear();

    CutSetting* lineLayer = nullptr; // not owned
    CutSetting* fillLayer = nullptr; // not owned
    bool outlineTags = false;
    bool secondFlag = true; // the procedure's second option, carried along
    QString fontFamily;
    QList<Shape*> shapes; // owned
    Rect2 bounds;

private:
    void useTargetLayers();
    void updateBounds();
    void addCornerMarks(const PatternFrame& frame);
    void addCornerGroup(const PatternFrame& frame, int k, bool withTags);
};

// The target drawn in black with its longer side about 400 pixels: outlines,
// with the fills over them for target modes 1 and 2. Null for an empty or
// zero-sized target.
QImage targetPreviewImage(const AlignmentTargetSet& target, int targetMode);
