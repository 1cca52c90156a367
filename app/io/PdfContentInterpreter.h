#pragma once

#include "geometry/Point2.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

class AITranslator;
class PDFObject_Dictionary;
class PathShape;
class QRegularExpression;

// The content interpreter of the Illustrator and PDF import: turns the
// postfix drawing language of PDF content streams and of Illustrator's
// PostScript bodies (operands first, then an operator word) into path shapes,
// groups and image shapes. Its state lives in the AITranslator; each content
// stream or body keeps a cursor of its own.

// What an interpretation keeps from line to line of one content stream or body.
struct ContentCursor {
    PathShape* openPath = nullptr; // also listed in the translator's pendingPaths
    Point2 currentPoint;
    qint32 currentVertex = -1;
};

// The operator words, compiled once per process. A word is an operator when
// the pattern matches anywhere in it ("m" and "/F" do, "/F1" and "0.5" not).
const QRegularExpression& pdfOperatorPattern();
bool matchesPdfOperator(QByteArrayView word);

// Pushes the operand token i onto the stack: ";" empties the stack, a string
// split at blanks is joined up to its ")", a leading "[" or else a trailing
// "]" is dropped. i moves past the tokens joined.
void pushPdfOperand(QByteArrayList& stack, const QByteArrayList& tokens, qsizetype& i);

// One line of content; false only on a group error, which ends a body.
bool interpretPdfContent(AITranslator& translator, const QByteArray& line, ContentCursor& cursor,
                         const PDFObject_Dictionary* holder);

// Decides whether a stream is read token by token (its first line holds two
// or more operator words) and, when it is, interprets the whole stream from
// start, one operator and its operands at a time.
void interpretContentByTokens(AITranslator& translator, bool& tokenMode, const PDFObject_Dictionary* holder,
                              const QByteArray& content, qint32 start);
