#pragma once

#include <QString>
#include <QStringList>

// The file-type filters of the import and export dialogs, rebuilt from the
// art format registry on every call. A pattern text is "*.ext" entries
// joined by single blanks.

// Every extension of every importable format, in registry order.
QString vectorFilePatterns();
// The image extensions imported as bitmaps.
QString imageFilePatterns();
// "All supported", "Image files" and "Vector files", in this order.
QStringList importFileFilter();
// One "<name> Files (<patterns>)" filter per exportable format.
QStringList exportFileFilter();
