#pragma once

#include "geometry/XForm.h"

#include <QList>

#include <random>

class CloneObserver;
class QXmlStreamAttributes;
class QXmlStreamWriter;
class Shape;
class ShapeLinkTarget;

// Parameters of a grid array: how many copies of the sources, how far apart,
// shifted, mirrored and turned. The virtual array shape, the grid array dialog
// and the grid array command share it; rebuild turns it into one placement
// transform per cell, generate into real copies.
//
// Assignment copies everything and shares the lists (implicitly shared);
// copyParameters copies the parameters only.
struct ArrayParams {
    // Counts read from files or set by callers are capped here, so that a
    // damaged file cannot ask for billions of cells.
    static constexpr int MaxCount = 1000;

    qint32 numCols = 1;
    qint32 numRows = 1;
    float colSpace = 5.0f;
    float rowSpace = 5.0f;
    float colShift = 0.0f; // vertical offset of odd columns
    float rowShift = 0.0f; // horizontal offset of odd rows
    bool colSpaceFromCenter = false;
    bool rowSpaceFromCenter = false;
    bool colReverseDir = false;
    bool rowReverseDir = false;
    bool colXMirror = false;
    bool rowXMirror = false;
    bool colYMirror = false;
    bool rowYMirror = false;
    bool colShiftByHalf = false;
    bool rowShiftByHalf = false;
    bool randomRotation = false;
    bool shareCloneObserver = true;
    bool incVariableText = true;
    qint32 incAmount = 1;
    qint32 randomSeed = 0;
    bool lastMirrorX = false; // device mirroring seen at the last rebuild; not stored
    bool lastMirrorY = false;
    CloneObserver* cloneObserver = nullptr; // not owned

    QList<Shape*> sources; // not owned
    // Real copies made by generate; clearCopies deletes them. The record's
    // destructor does not, because assignment shares the list.
    QList<Shape*> copies;
    QList<QList<XForm>> placements; // rows of columns; [0][0] is the identity

    // Every parameter from numCols to cloneObserver except shareCloneObserver;
    // the lists stay as they are.
    void copyParameters(const ArrayParams& other);

    // Recomputes placements under the current device's mirroring; false (and
    // no placements) for a single cell or no sources.
    bool rebuild();
    bool rebuild(bool deviceMirrorX, bool deviceMirrorY);

    // Sets each field whose attribute is present and not empty.
    void readXml(const QXmlStreamAttributes& attributes);
    // Writes the twenty stored attributes on the element the caller opened.
    void writeXml(QXmlStreamWriter& writer) const;

    // Rebuilds and makes one set of copies of the sources (only the selected
    // ones with selectedOnly) per placement but [0][0]; false when rebuild
    // fails, leaving the old copies.
    bool generate(bool selectedOnly, ShapeLinkTarget* document = nullptr);
    // Unlinks every copy from the document's attachment map, deletes it and
    // empties the list.
    void clearCopies(ShapeLinkTarget* document = nullptr);
};

// The current device's mirror flags (both false without a device).
void currentDeviceMirror(bool& mirrorX, bool& mirrorY);

// The angle of the next copy under random rotation, from a generator seeded
// for one row (see ArrayParams.cpp).
class ArrayAngleGenerator
{
public:
    ArrayAngleGenerator(int row, qint32 seed);
    double next(); // radians in [0, 2 pi)

private:
    std::mt19937 generator;
};
