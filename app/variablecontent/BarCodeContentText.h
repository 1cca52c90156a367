#pragma once

#include <QByteArray>
#include <QString>

// How the barcode editor measures and shows a content. Limits count UTF-8
// bytes, the unit in which the content reaches the encoder, so that the
// counter and the cut agree.

// The bytes cut to at most limit, never inside a multi-byte character.
QByteArray cutUtf8ToLimit(const QByteArray& bytes, int limit);

// Rich text of an evaluated content: each run of characters that are neither
// printable nor a line break as "\x" and the code in two or more lower-case
// hex digits, in red; "<" and ">" escaped.
QString evaluatedContentHtml(const QString& text);
