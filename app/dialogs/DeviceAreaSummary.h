#pragma once

#include <QString>

// The line that sums up a machine's work area: its size (as the caller
// writes it, "300mm x 200mm") and where its origin is: a corner of the bed,
// or for a galvo marker a corner of its marking field, where the position
// boxes put (0,0).
QString deviceAreaSummary(const QString& size, bool galvo, bool mirrorX, bool mirrorY);
