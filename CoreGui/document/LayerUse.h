#pragma once

#include <QList>

class CutSetting;
class ProjectDocument;

// How the global layer tables are used by the open project. GUI thread only.

// Recounts every table layer's use count from the document's shapes: groups
// are entered, virtual arrays skipped. Nothing without a document.
void recountLayerUse(const ProjectDocument* document);
// Counts as recountLayerUse does and logs every layer whose stored count
// differs; changes nothing. Returns the number of mismatches.
int verifyLayerUse(const ProjectDocument* document);

// The layers the project uses: the vector table (tool layers included) in
// table order, then the image table.
QList<CutSetting*> usedLayers();

// The position in the vector table, else in the image table, else -1.
int layerTableIndex(const CutSetting* setting);
// "C05" for colour layers, "T1"/"T2" for the tool layers.
QString layerCode(const CutSetting* setting);
