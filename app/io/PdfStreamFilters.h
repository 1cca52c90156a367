#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

#include <vector>

// What the decoders of one import may still produce, and the filters met that
// this reader cannot decode. Inflating, LZW, run-length and zstd output count
// against the budget, so that a small hostile stream cannot make the import
// allocate without bound; a decoder that would pass it fails its stream.
struct PdfDecodeContext {
    explicit PdfDecodeContext(qint64 budget = 0) : bytesLeft(budget) {}

    // Takes count decoded bytes from the budget; false beyond it (the budget
    // is then spent, so every later stream fails too).
    bool take(qint64 count);
    // Notes a filter name that no decoder here knows, once.
    void noteUnknownFilter(const QByteArray& name);

    qint64 bytesLeft;
    bool exhausted = false;
    QByteArrayList unknownFilters; // in the order first met
};

// The state of one LZW decode: codes of 9 to 12 bits, most significant bit
// first; the bit buffer fills from its top bit.
struct LzwDecoder {
    // The 256 single bytes, then two empty entries (the clear and end codes).
    void resetTable();

    const uchar* input = nullptr;
    qint64 inputLength = 0;
    qint64 readPosition = 0;
    quint32 bitBuffer = 0;
    quint8 bitCount = 0;
    quint8 codeWidth = 9;
    quint8 maxCodeWidth = 12;
    qint32 tableLimit = 4096;
    std::vector<QByteArray> table;
};

// zlib-format inflate of the whole input into output (cleared first), capped
// at the budget (boundedInflate). True when the stream ended; a stream whose
// end marker is missing is accepted with what it produced. On failure the
// output is empty.
bool inflateData(QByteArrayView input, QByteArray& output, PdfDecodeContext& context);
// LZW decode into output (cleared first); on failure output holds what was
// decoded before it.
bool lzwDecode(LzwDecoder& decoder, QByteArrayView input, QByteArray& output, PdfDecodeContext& context);
// The three text and run-length decoders never fail on malformed input: they
// end early. Run-length output beyond the budget fails.
QByteArray asciiHexDecode(QByteArrayView input);
QByteArray ascii85Decode(QByteArrayView input);
bool runLengthDecode(QByteArrayView input, QByteArray& output, PdfDecodeContext& context);

// The filters that turn data into data (all but the image codecs), by their
// full names. applyDataFilter replaces data with the decoded bytes; false for
// a failure (data then holds what was decoded before it, empty for inflate and
// run-length) or a name that is no such filter.
bool isDataFilter(const QByteArray& name);
bool applyDataFilter(const QByteArray& name, QByteArray& data, PdfDecodeContext& context);

// Unpacks one zstd stream (Illustrator's "%AI24_ZStandard_Data"): a first
// pass measures the output against the budget, a second fills a buffer of
// exactly that size. False, with output empty, on an error, a stream that
// does not end, no output, or output beyond the budget.
bool decompressZstd(QByteArrayView input, QByteArray& output, PdfDecodeContext& context);
