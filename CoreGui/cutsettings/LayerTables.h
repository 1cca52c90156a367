#pragma once

#include "cutsettings/LayerRecord.h"

#include <QColor>
#include <QList>

#include <memory>
#include <vector>

class CutSetting;
struct SubLayer;

// The global layer tables that the shapes of the open project point to:
// - the palette: 32 records, slots 0 to 29 colours, 30 and 31 the tool slots;
// - the vector table: "C00" to "C29", the tool layers "T1" and "T2", then the
//   array layer "VirtArray" (33 settings; index = palette slot for the first 32);
// - the image table: "C00" to "C29" of type Image (30 settings).
// The vector and image setting of one colour share that colour's record.
// Beside them, the two templates for new layers (vector and image), stored
// with the preferences.
// They live in the global state record (layerTables()), built with it after
// the application object exists. GUI thread only.

constexpr int layerPaletteSize = 32;
constexpr int colourLayerCount = 30;

// Owns the palette records and the settings of both tables.
class LayerTables
{
public:
    LayerTables();
    ~LayerTables();
    LayerTables(const LayerTables&) = delete;
    LayerTables& operator=(const LayerTables&) = delete;

    // Rebuilds every table in its default state; pointers handed out before
    // are invalid afterwards.
    void reset();

    QList<LayerRecord*> colors;
    QList<CutSetting*> vector;
    QList<CutSetting*> image;
    LayerRecord arrayRecord; // the array layer's own slot, outside the palette
    CutSetting* defaultVector = nullptr; // template for new vector layers
    CutSetting* defaultImage = nullptr;  // template for new image layers (cut type Image)

private:
    void build();
    void clear();

    // What the palette and the two tables point into, each made in one
    // block: none of them is ever freed alone, and a reset frees the blocks
    // whole, so a pointer handed out before is then a freed one.
    std::unique_ptr<LayerRecord[]> recordBlock;
    std::vector<CutSetting> settingBlock;
};

// The built-in colour of a palette slot (slot 0 for an index out of range).
QColor defaultLayerColor(int index);

const QList<LayerRecord*>& layerColors();
const QList<CutSetting*>& layerSettings();
const QList<CutSetting*>& imageLayerSettings();

// The setting at the index of the vector table, or of the image table with
// image set; an index outside the table gives entry 0.
CutSetting* layerSettingAt(int index, bool image);
// Whether a used, output layer of the vector table rotates its fill from
// pass to pass, and advancing every such layer's rotation (true when one
// advanced).
bool hasAutoRotateLayers();
bool advanceAutoRotateLayers();
// The palette record at the index; 32 and above give record 0.
LayerRecord* layerColorAt(unsigned index);
// The index of the layer chosen in the palette; -1 while none is.
int& currentLayerIndex();

// The parameter sets (one set of the type: Cut, Image or Tool) that every
// fresh table setting of the type shares until its sets are written: made
// once for the process and never changed (a setting writing its sets gets a
// copy of its own), so a setting whose sets are these data holds their values.
const QList<SubLayer>& sharedTableSets(int type);

// The templates for new vector and image layers: stand-alone settings that
// no table holds.
CutSetting* defaultCutSetting();
CutSetting* defaultImageSetting();

// Drops the tables and their settings; the next access builds them afresh.
// For tests and for shutdown; every pointer handed out before is invalid.
void resetLayerTables();

// The tables of the global state record; creates the record on first use.
LayerTables& layerTables();
