#pragma once

#include <QIcon>
#include <QString>

// Icon data larger than this is not decoded (menu icons are a few kilobytes).
constexpr qsizetype maxBase64IconBytes = 256 * 1024;

// The icon of Base64 text (Latin-1) holding PNG data; a null icon for empty,
// oversized or undecodable text.
QIcon iconFromBase64Png(const QString& text);
