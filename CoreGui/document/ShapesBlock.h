#pragma once

#include <QString>

// The shapes block (root "CorvaneShapes"): shapes without layers or side
// blocks, written and read by ProjectDocument::WriteShapes and ReadShapes.
// The clipboard carries it under this MIME type; art-library entries hold it
// compressed.
inline const QString shapeListMimeType = QStringLiteral("Corvane/shapeList");
