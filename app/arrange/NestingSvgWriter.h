#pragma once

#include "geometry/XForm.h"

#include <QList>
#include <QString>

class PathShape;

// Writes the nesting outlines to path as plain SVG geometry, each element's
// "id" its place in the list plus one; the SVG export mirrors coordinates as
// the workspace view does, which is the flip the nesting round trip expects.
// False when the file could not be written completely.
bool writeNestingSvg(const QString& path, const QList<PathShape*>& outlines, const XForm& flip);
