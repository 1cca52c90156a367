#pragma once

#include <QString>

// The kind of processing of one parameter set (SubLayer::type).
enum CutType : int {
    CutType_Cut = 0,     // a line along the shape
    CutType_Scan = 1,    // a raster fill
    CutType_Offset = 2,  // an offset fill
    CutType_ScanCut = 3, // retired Scan+Cut combination; only a name in older files
    CutType_Image = 4,   // a bitmap rendered by a dither mode
    CutType_Tool = 5,    // a tool layer, never output
};

// The file name of a type: "Cut", "Scan", "Offset", "Image", "Tool"; empty for
// any other value (the retired type 3 included).
QString cutTypeName(int type);
// The same name as a view of the name table, for writers that copy it.
QLatin1StringView cutTypeNameView(int type);
// The type named in a file, "Scan+Cut" included (it gives CutType_ScanCut);
// false for any other text.
bool cutTypeFromName(const QString& name, int& type);
// The translated name shown to users ("Line", "Fill", "Offset Fill", "Image",
// "Tool"); empty for any other value.
QString cutTypeDisplayName(int type);
