#pragma once

#include "document/ArtLibrary.h"

#include <QString>

class AppContext;
class QWidget;

// The program's side of adding graphics to an art library: the questions the
// core leaves to it (texts in the context "ArtLibrary") and the import of an
// art file as one graphic. GUI thread only.

// The longest name the rename prompt for a taken name offers (the index's).
inline constexpr int artImportNameLength = ArtLibrary::nameUnits;

// While the name is taken, asks Skip, Rename (a new name, then asks again
// if that is taken too) or Replace. Escape and closing the question skip.
ArtNameChoice resolveNameConflict(ArtLibrary& library, QString& name, QWidget* parent);

// Imports the art file (centred on the origin; a group taken apart unless
// "GroupImportedShapes" is on) and adds it as one pending graphic named after
// the file, settling a taken name first. True with the name used in nameOut
// when a graphic was added; false when the library cannot be written, the
// import gave nothing (reported by the import) or the name was skipped.
bool importGraphicFile(AppContext& context, ArtLibrary& library, const QString& path, QString& nameOut);
