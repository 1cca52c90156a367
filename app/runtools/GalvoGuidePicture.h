#pragma once

#include <QPixmap>
#include <QPointF>

class QPainter;

// The pictures of the galvo lens calibration: the orientation variants of a
// picture and the measuring guides with their numbered arrows. An
// orientation index has bit 0 for a result mirrored left to right, bit 1 for
// one mirrored top to bottom and bit 2 for swapped axes.
namespace GalvoGuidePicture {

enum Orientation { HorizontalMirror = 1, VerticalMirror = 2, Swap = 4 };
enum class Guide { Horizontal, Vertical };

// The picture as the marked result shows it: with swap turned by -90
// degrees and flipped, after the mirrors.
QPixmap orientPixmap(const QPixmap& picture, bool swap, bool horizontalMirror, bool verticalMirror);
// The picture in the orientation of the index.
QPixmap oriented(const QPixmap& picture, int orientation);
// A dark red double-headed arrow from one point to the other, its number
// beside its middle.
void drawGuideArrow(QPainter& painter, const QPointF& from, const QPointF& to, int number);
// The guide of a measuring page: the box in the orientation, with the six
// arrows at their fixed places of the shown picture.
QPixmap guide(Guide which, int orientation);

} // namespace GalvoGuidePicture
