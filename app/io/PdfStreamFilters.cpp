#include "io/PdfStreamFilters.h"

#include "io/PdfCharacters.h"
#include "io/PdfObject.h"

#include "base/BoundedInflate.h"
#include "base/DebugLogFlag.h"

#include <QDebug>

#include <zstd.h>

#include <algorithm>
#include <functional>

namespace {

void debugLine(const QString& text)
{
    if (debugLogFlag())
        qDebug().noquote() << text;
}

// Appends bytes the budget allows; false (nothing appended) beyond it.
bool appendDecoded(QByteArray& output, QByteArrayView bytes, PdfDecodeContext& context)
{
    if (!context.take(bytes.size()))
        return false;
    output.append(bytes);
    return true;
}

constexpr quint32 lzwClearCode = 256;
constexpr quint32 lzwEndCode = 257;
constexpr qint32 lzwFirstFreeCode = 258;

int bitLength(quint32 value)
{
    int bits = 0;
    for (; value; value >>= 1)
        ++bits;
    return bits;
}

// Tops the bit buffer up from the input, a byte at a time, while a byte fits.
void fillBits(LzwDecoder& d)
{
    while (d.bitCount <= 24 && d.readPosition < d.inputLength) {
        d.bitBuffer |= quint32(d.input[d.readPosition++]) << (24 - d.bitCount);
        d.bitCount += 8;
    }
}

quint32 takeBits(LzwDecoder& d, int width)
{
    const quint32 code = d.bitBuffer >> (32 - width);
    d.bitBuffer <<= width;
    d.bitCount -= quint8(width);
    return code;
}

void lzwOutOfBounds()
{
    debugLine(QStringLiteral("oops - LZW decode OOB error"));
}

} // namespace

bool PdfDecodeContext::take(qint64 count)
{
    if (count > bytesLeft) {
        if (!exhausted)
            debugLine(QStringLiteral("Decoded data exceeds the import's limit"));
        bytesLeft = 0;
        exhausted = true;
        return false;
    }
    bytesLeft -= count;
    return true;
}

void PdfDecodeContext::noteUnknownFilter(const QByteArray& name)
{
    if (!unknownFilters.contains(name))
        unknownFilters.append(name);
}

void LzwDecoder::resetTable()
{
    table.clear();
    table.reserve(size_t(tableLimit));
    for (int i = 0; i < 256; ++i)
        table.emplace_back(1, char(i));
    table.emplace_back();
    table.emplace_back();
}

bool inflateData(QByteArrayView input, QByteArray& output, PdfDecodeContext& context)
{
    output.clear();
    InflateResult result = boundedInflate(input, ZlibFraming::Stream, context.bytesLeft);
    if (!result.error.isEmpty())
        debugLine(result.error);
    if (result.status == InflateStatus::TooLarge) {
        context.take(result.inflatedBytes); // spends the budget and says so
        return false;
    }
    // Writers cut streams short often enough: what a stream gave before its
    // input ran out is kept.
    if (!result.ok() && result.status != InflateStatus::Truncated)
        return false;
    context.take(result.inflatedBytes);
    output = std::move(result.data);
    return true;
}

bool lzwDecode(LzwDecoder& d, QByteArrayView input, QByteArray& output, PdfDecodeContext& context)
{
    output.clear();
    d.input = reinterpret_cast<const uchar*>(input.data());
    d.inputLength = input.size();
    d.readPosition = 0;
    d.bitCount = 0;
    d.bitBuffer = 0;
    d.codeWidth = 9;
    d.resetTable();
    quint32 previous = 0;
    char firstByte = 0;
    for (;;) {
        fillBits(d);
        if (d.bitCount < d.codeWidth)
            return false;
        quint32 code = takeBits(d, d.codeWidth);
        if (code == lzwClearCode) {
            d.table.resize(size_t(lzwFirstFreeCode));
            d.codeWidth = 9;
            fillBits(d);
            if (d.bitCount >= 9) {
                code = takeBits(d, 9);
                if (code >= quint32(lzwFirstFreeCode)) {
                    lzwOutOfBounds();
                    return false;
                }
                const QByteArray& entry = d.table[code];
                if (!appendDecoded(output, entry, context))
                    return false;
                firstByte = entry.isEmpty() ? char(0) : entry.front();
                previous = code;
            }
        } else if (code == lzwEndCode) {
            return true;
        } else {
            QByteArray current;
            if (code < d.table.size())
                current = d.table[code];
            else if (previous < d.table.size())
                current = d.table[previous] + firstByte;
            else {
                lzwOutOfBounds();
                return false;
            }
            if (!appendDecoded(output, current, context))
                return false;
            if (qint32(d.table.size()) < d.tableLimit) {
                firstByte = current.isEmpty() ? char(0) : current.front();
                if (previous >= d.table.size()) {
                    lzwOutOfBounds();
                    return false;
                }
                d.table.push_back(d.table[previous] + firstByte);
                previous = code;
                d.codeWidth = quint8(std::min<int>(d.maxCodeWidth, bitLength(quint32(d.table.size()) + 1)));
            }
        }
        if (d.readPosition >= d.inputLength && d.bitCount < d.codeWidth) {
            debugLine(QStringLiteral("Problem decoding LZ data - EOB not encountered"));
            return true;
        }
    }
}

QByteArray asciiHexDecode(QByteArrayView input)
{
    QByteArray out;
    for (qsizetype i = 0; i < input.size();) {
        const char c = input[i];
        if (isPdfWhiteSpace(c)) {
            ++i;
            continue;
        }
        const int high = pdfHexValue(c);
        if (high < 0)
            break;
        const int low = i + 1 < input.size() ? pdfHexValue(input[i + 1]) : -1;
        out.append(char(high << 4 | std::max(low, 0)));
        i += 2;
    }
    return out;
}

QByteArray ascii85Decode(QByteArrayView input)
{
    static constexpr quint32 power[5] = {52200625, 614125, 7225, 85, 1};
    QByteArray out;
    quint32 group = 0;
    int count = 0;
    auto writeHighBytes = [&](int n) {
        for (int b = 0; b < n; ++b)
            out.append(char(group >> (24 - 8 * b)));
    };
    for (const char c : input) {
        if (isPdfWhiteSpace(c))
            continue;
        if (c >= '!' && c <= 'u') {
            group += quint32(c - '!') * power[count];
            if (++count == 5) {
                writeHighBytes(4);
                group = 0;
                count = 0;
            }
        } else if (c == 'z') {
            out.append(4, '\0');
            group = 0;
            count = 0;
        } else {
            // The end marker: the missing characters count as the highest digit.
            if (count > 0) {
                group += power[count - 1];
                writeHighBytes(count - 1);
            }
            return out;
        }
    }
    return out;
}

bool runLengthDecode(QByteArrayView input, QByteArray& output, PdfDecodeContext& context)
{
    output.clear();
    for (qsizetype i = 0; i < input.size();) {
        const int length = uchar(input[i++]);
        if (length == 128)
            break;
        if (length < 128) {
            const qsizetype count = std::min<qsizetype>(length + 1, input.size() - i);
            if (!appendDecoded(output, input.sliced(i, count), context))
                return false;
            i += count;
        } else {
            if (i >= input.size())
                break;
            const qsizetype count = 257 - length;
            if (!context.take(count))
                return false;
            output.append(count, input[i++]);
        }
    }
    return true;
}

bool isDataFilter(const QByteArray& name)
{
    return name == "FlateDecode" || name == "ASCIIHexDecode" || name == "ASCII85Decode" || name == "RunLengthDecode"
        || name == "LZWDecode";
}

bool applyDataFilter(const QByteArray& name, QByteArray& data, PdfDecodeContext& context)
{
    QByteArray out;
    if (name == "FlateDecode") {
        const bool ok = inflateData(data, out, context);
        if (!ok)
            debugLine(QStringLiteral("Error: Failed to inflate stream"));
        data = out; // empty on failure
        return ok;
    }
    if (name == "ASCIIHexDecode") {
        data = asciiHexDecode(data);
        return true;
    }
    if (name == "ASCII85Decode") {
        data = ascii85Decode(data);
        return true;
    }
    if (name == "RunLengthDecode") {
        const bool ok = runLengthDecode(data, out, context);
        data = ok ? out : QByteArray();
        return ok;
    }
    if (name == "LZWDecode") {
        LzwDecoder decoder;
        const bool ok = lzwDecode(decoder, data, out, context);
        data = out; // what was decoded before a failure
        return ok;
    }
    return false;
}

bool PDFObject_Stream::decode(PdfDecodeContext& context)
{
    if (decoded)
        return true;
    const PDFObject* filter = dict ? dict->value("Filter") : nullptr;
    if (!filter) {
        decoded = true;
        return true;
    }
    QByteArrayList names;
    if (filter->type == Name) {
        names.append(static_cast<const PDFObject_Name*>(filter)->value);
    } else if (filter->type == Array) {
        for (const auto& item : static_cast<const PDFObject_Array*>(filter)->items) {
            if (item && item->type == Name)
                names.append(static_cast<const PDFObject_Name*>(item.get())->value);
            else if (item && item->type == String)
                names.append(static_cast<const PDFObject_String*>(item.get())->value);
        }
    }
    bool result = true;
    for (const QByteArray& name : names) {
        if (name == "DCTDecode" || name == "CCITTFaxDecode")
            continue; // left to the image reader
        if (name == "FlateDecode" && !result)
            continue;
        if (!isDataFilter(name)) {
            context.noteUnknownFilter(name);
            result = false;
            continue;
        }
        if (!applyDataFilter(name, data, context))
            result = false;
    }
    decoded = result;
    return result;
}

namespace {

// One run over a zstd stream, piece by piece; each output piece goes to sink
// (false from it stops the run). lastResult is the last call's hint: 0 when
// the frame ended.
bool zstdPass(QByteArrayView input, const std::function<bool(const char*, size_t)>& sink, size_t& lastResult)
{
    ZSTD_DCtx* context = ZSTD_createDCtx();
    if (!context) {
        debugLine(QStringLiteral("ZSTD_createDCtx() failed!"));
        return false;
    }
    const size_t inPiece = ZSTD_DStreamInSize();
    QByteArray outPiece(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    bool ok = true;
    lastResult = 0;
    for (qsizetype start = 0; ok && start < input.size(); start += qsizetype(inPiece)) {
        const size_t size = std::min<size_t>(inPiece, size_t(input.size() - start));
        ZSTD_inBuffer in{input.data() + start, size, 0};
        while (ok && in.pos < in.size) {
            ZSTD_outBuffer out{outPiece.data(), size_t(outPiece.size()), 0};
            const size_t rc = ZSTD_decompressStream(context, &out, &in);
            if (ZSTD_isError(rc)) {
                debugLine(QStringLiteral("Error decompressing ZStd stream: ") + QString::fromLatin1(ZSTD_getErrorName(rc)));
                ok = false;
                break;
            }
            ok = sink(outPiece.constData(), out.pos);
            lastResult = rc;
        }
    }
    ZSTD_freeDCtx(context);
    return ok;
}

} // namespace

bool decompressZstd(QByteArrayView input, QByteArray& output, PdfDecodeContext& context)
{
    output.clear();
    qint64 total = 0;
    size_t last = 0;
    const bool measured = zstdPass(input, [&](const char*, size_t n) {
        total += qint64(n);
        return context.take(qint64(n));
    }, last);
    if (!measured || total < 1)
        return false;
    QByteArray buffer(qsizetype(total), Qt::Uninitialized);
    qint64 offset = 0;
    const bool copied = zstdPass(input, [&](const char* bytes, size_t n) {
        if (offset + qint64(n) > total)
            return false;
        std::copy_n(bytes, n, buffer.data() + offset);
        offset += qint64(n);
        return true;
    }, last);
    if (!copied)
        return false;
    if (last != 0) {
        debugLine(QStringLiteral("ZStd EOF before end of stream: ") + QString::number(last));
        return false;
    }
    output = buffer;
    return true;
}
