#pragma once

#include <QString>

class ShapeElementKind;

// The shape element entry of text shapes: string, font and layout options as
// attributes, the current outline as the child "BackupPath" (kept and
// written back unchanged while the text's font is missing).
const ShapeElementKind& textElementKind();

// The family of a toolkit font description ("family,size,..."): its first field.
QString fontFamilyOfDescription(const QString& description);
