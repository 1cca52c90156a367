#pragma once

#include <QString>

// The drawings the canvas window benchmark imports, written as files on the
// 300 x 200 mm scatter bed (fixed seeds):
// - Project: the scatter drawing at scale 16 as DXF (56,000 top-level circles and polylines);
// - Crossing: 16 x (250 polylines of 12 points anywhere on the bed and 250
//   circles of 5 to 60 mm radius), 8,000 shapes that cross one another, as
//   SVG shapes of their own in four colours;
// - Heavy: 12 spirals of 20,000 points, 12 zigzag hatches of 10,000 points
//   and 4 photographs of 3,000 x 2,000 pixels;
// - Group: the scatter drawing at scale 16 as SVG, its 56,000 shapes in one
//   <g>, which the Import command keeps as one group;
// - LargeCrossing: the scatter drawing at scale 16 with crossing polylines as
//   SVG, 48,000 small circles and 8,000 polylines of 20 points anywhere on the
//   bed (56,000 top-level shapes, the polylines in a colour of their own).
namespace canvasdrawings {

enum class Drawing { Project, Crossing, Heavy, Group, LargeCrossing };

const char* nameOf(Drawing drawing);
// Writes the drawing into the folder; the path, or an empty text with the reason in `error`.
QString write(Drawing drawing, const QString& folder, QString& error);

} // namespace canvasdrawings
