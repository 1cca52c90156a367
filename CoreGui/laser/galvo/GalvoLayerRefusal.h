#pragma once

#include <QString>

class CutSetting;

// The layer values a board's job writer divides by.
struct GalvoLayerValues {
    bool frequency = true;         // the pulse period is 1 / frequency
    bool grayscaleInterval = true; // grayscale images are subdivided by it
};

// Why a galvo job cannot be written from a layer whose wobble step (while
// wobble is on), frequency or grayscale interval is not above 0: the walk
// would never end, the pulse period would be infinite, the subdivision would
// divide by zero. Only the values the board uses are checked. Empty when none
// applies. `context` is the translation context.
QString galvoLayerValueRefusal(const CutSetting& setting, const char* context, GalvoLayerValues used = {});
