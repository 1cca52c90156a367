#pragma once

#include "canvas/DrawItem.h"
#include "canvas/PictureRaster.h"

#include <QImage>
#include <QRegion>

// Paints a picture's items again within a region of many small rectangles
// (the tiles a change reached), in order, with the pixels painting them whole
// gives there. The region is cut into bands of its rows. The items are first
// sorted into the bands they reach, in runs of them on the threads: a
// straight outline (HairlineRaster) line by line, each line into the bands
// whose rectangles' columns it passes, read from its item once for all of
// them. Then each band, one a thread at a time, paints what was sorted into
// it: a line set up once for the rectangles of its rows it passes near, so a
// line across the view walks only its steps in the tiles it meets; a small
// outline of lines line by line within the band's rectangles its box meets;
// any other item by a painter clipped to the band's rectangles it meets.
class RegionRepair
{
public:
    // Items [from, to) of `items`, none of them a picture (pictures are
    // painted whole, never under a clip: PictureRaster::paintRange). The
    // caller's own work `beside`, if given, goes on while the bands are painted.
    static void paint(QImage& image, const QRegion& region, bool antialias, const DrawItems& items, qsizetype from,
                      qsizetype to, PictureRaster& raster, const PictureRaster::Beside& beside = {});
};
