#pragma once

#include <QString>

class CutSetting;

// Why a galvo job cannot be written from a layer whose wobble step (while
// wobble is on), frequency or grayscale interval is not above 0: the walk
// would never end, the pulse period would be infinite, the subdivision would
// divide by zero. Empty when none applies. `context` is the translation context.
QString galvoLayerValueRefusal(const CutSetting& setting, const char* context);
