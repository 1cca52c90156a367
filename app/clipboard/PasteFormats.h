#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QImage;
class QMimeData;
class QUrl;

// What a paste takes from another program's clipboard data, decided before
// anything enters the document.

// MIME types of the system clipboard that a paste reads (besides the shapes
// block, "Corvane/shapeList").
inline const QString artLibraryItemsMimeType = QStringLiteral("application/x-qabstractitemmodeldatalist");
inline const QString svgMimeType = QStringLiteral("image/svg+xml");
inline const QString illustratorMimeType = QStringLiteral("ADOBE AI3");
inline const QString imageMimeType = QStringLiteral("application/x-qt-image");

// Plain text that is an SVG document: trimmed, at least 11 characters,
// starting with "<", holding "<svg " and the SVG namespace declared in double
// quotes (case-sensitive).
bool looksLikeSvgDocument(const QString& text);

// The longest text a paste turns into a text shape: one shape lays out every
// glyph on the GUI thread, and no engraving needs more.
inline constexpr qsizetype maxPastedTextLength = 10000;
// Whether a pasted image may become an image shape: within the program's
// image memory limit and side length.
bool pastedImageAllowed(const QImage& image);
// The SVG document of the data: its SVG entry, else its text when that is one
// (looksLikeSvgDocument); empty for neither.
QByteArray pastedSvgBytes(const QMimeData& data);
// The row of the item views' drag format (artLibraryItemsMimeType: row,
// column and roles of each item) that a drop or a paste takes: the first
// item's; none for no data. Any program's item view writes the format, and
// its roles are read no further: their values would be read by the types'
// own readers, which allocate whatever counts the data claims.
std::optional<int> draggedItemRow(const QMimeData* data);
// Whether the data's addresses name a local file.
bool hasLocalFiles(const QMimeData& data);
bool pastedTextAllowed(const QString& text);

// The local files of pasted addresses that a paste may open: projects,
// bundles and importable art. Device files and camera settings change the
// program's set-up at once and come in through their own commands, never by
// a paste; a bundle opens the bundle import, which asks before it changes
// anything.
QStringList pastableFiles(const QList<QUrl>& urls);
