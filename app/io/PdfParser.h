#pragma once

#include "io/PdfObject.h"

#include <QByteArray>
#include <QByteArrayList>

#include <memory>

class PdfObjectTable;
struct PdfDecodeContext;

// Reads PDF objects from bytes held in memory, at a read position that every
// operation advances. Indirect objects go into an object table; a stream is
// decoded as soon as it is read. No cross-reference table is read: the import
// driver finds objects by scanning lines (readObjectLine).
//
// Every parse operation gives null on malformed input and never reads outside
// [0, end). Containers nested deeper than the depth limit make the whole
// object fail, so hostile nesting cannot exhaust the stack.
class PdfParser
{
public:
    // store: where indirect objects go. lengths: where a stream's reference
    // "Length" is looked up (null: nowhere, as inside an object stream).
    PdfParser(PdfObjectTable& store, const PdfObjectTable* lengths, PdfDecodeContext& decoding, int maxDepth = 64);

    void reset(const char* bytes, qint64 size);

    std::unique_ptr<PDFObject> parseObject();
    // Position just after "<<"; a stream when "stream" follows the dictionary.
    std::unique_ptr<PDFObject> parseDictionary();
    // Position just after "[".
    std::unique_ptr<PDFObject> parseArray();
    std::unique_ptr<PDFObject> parseNumber();
    std::unique_ptr<PDFObject> parseReal();
    std::unique_ptr<PDFObject> parseBool();
    // Position just after "<" or "(".
    std::unique_ptr<PDFObject> parseHexString();
    std::unique_ptr<PDFObject> parseLiteralString();
    std::unique_ptr<PDFObject> parseReference();
    // Position at "stream".
    std::unique_ptr<PDFObject> parseStream(std::unique_ptr<PDFObject_Dictionary> dict);
    void readNameToken(QByteArray& out);

    // The read position is just after the "obj" line; stores the object
    // under number (the generation is not used).
    bool readIndirectObject(qint32 number, qint32 generation);
    // Expands a /Type /ObjStm stream into the table.
    bool readObjectStream(const PDFObject_Stream& stream);

    // One line, leading white space and blank lines skipped, trailing white
    // space removed; false when the input ended before a line break.
    bool readLine(QByteArray& line);
    // A line for the object scan: also ends after "obj" and before
    // punctuation, so "12 0 obj<<" gives "12 0 obj".
    bool readObjectLine(QByteArray& line);

    const char* data = nullptr;
    qint64 position = 0;
    qint64 end = 0;
    int maxDepth; // containers inside each other

private:
    bool atEnd() const { return position >= end; }
    char peek(qint64 offset = 0) const { return data[position + offset]; }
    bool follows(const char* word) const;
    void skipWhiteSpace();
    // Where the stream data starting at dataStart ends, by "endstream".
    qint64 measureStream(qint64 dataStart, const PDFObject* lengthEntry);
    qint64 findEndstream(qint64 from);

    PdfObjectTable& table;
    const PdfObjectTable* lengthTable;
    PdfDecodeContext& decoding;
    int depth = 0;
    bool tooDeep = false;
    // The last search for "endstream": from which offset, and where it was
    // (-1: none after it), so that many unterminated streams cost one search.
    qint64 endstreamSearchFrom = -1;
    qint64 endstreamFoundAt = -1;
};

// Trailing NUL, tab, line feed, carriage return and blank removed, then
// leading NUL, blank and tab.
void trimLine(QByteArray& line);
// Splits a line of content-stream text into tokens: names, "(...)" strings,
// "<<...>>" dictionaries and the runs between white space.
void tokenizePdfLine(const QByteArray& line, QByteArrayList& tokens);
