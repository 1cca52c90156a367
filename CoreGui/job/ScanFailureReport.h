#pragma once

class CutSetting;
class Shape;

// Tells the user that an item of the layer could not be scanned: out of
// memory, or an image too large or unreadable to rasterise. Images are
// named by their file.
void reportScanFailure(const Shape* item, const CutSetting* layer, bool outOfMemory);
