#pragma once

#include <QColor>
#include <QList>
#include <QString>

// "palette.json" in the settings folder: a JSON array of at most 32 texts,
// each an unsigned hexadecimal RGB number ("00ff00") for the palette slot at
// its position. Bad entries (other values, a "#" prefix, no number) leave
// that slot's colour alone; a missing or unreadable file, a document that is
// not an array, or more than 32 entries leave every slot alone.

// The colours of the file over the given ones (alpha forced opaque).
QList<QColor> readPaletteFile(const QString& path, QList<QColor> colors);
