#pragma once

#include <QString>

// The line that sums up a machine's work area: its size (as the caller
// writes it, "300mm x 200mm") and where its origin is: a corner of the bed,
// or for a galvo marker the centre of its marking field, which has no corner
// origin.
QString deviceAreaSummary(const QString& size, bool galvo, bool mirrorX, bool mirrorY);
