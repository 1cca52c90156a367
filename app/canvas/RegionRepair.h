#pragma once

#include "canvas/DrawItem.h"

#include <QImage>
#include <QRegion>

class PictureRaster;

// Paints a picture's items again within a region of many small rectangles
// (the tiles a change reached), in order, with the pixels painting them whole
// gives there. The region is cut into bands of its rows, one a thread at a
// time; a band looks at each item's bounds once, and the lines of a straight
// outline (HairlineRaster) each against the rectangles of the rows it passes,
// so a line across the view walks only its steps in the tiles it meets. Any
// other item is painted by a painter clipped to the band's rectangles.
class RegionRepair
{
public:
    // Items [from, to) of `items`, none of them a picture (pictures are
    // painted whole, never under a clip: PictureRaster::paintRange).
    static void paint(QImage& image, const QRegion& region, bool antialias, const DrawItems& items, qsizetype from,
                      qsizetype to, PictureRaster& raster);
};
