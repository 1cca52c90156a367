#include "PackedData.h"

#include "io/PdfObject.h"
#include "io/PdfStreamFilters.h"

#include "MessageCapture.h"
#include "base/DebugLogFlag.h"

#include <gtest/gtest.h>


namespace {

// A stream with the given filter entry (a name, or names in an array).
std::unique_ptr<PDFObject_Stream> streamWith(const QByteArrayList& filters, bool asArray, const QByteArray& data)
{
    auto stream = std::make_unique<PDFObject_Stream>(std::make_unique<PDFObject_Dictionary>());
    if (asArray) {
        auto array = std::make_unique<PDFObject_Array>();
        for (const QByteArray& f : filters) {
            auto name = std::make_unique<PDFObject_Name>();
            name->value = f;
            array->items.push_back(std::move(name));
        }
        stream->dict->set("Filter", std::move(array));
    } else if (!filters.isEmpty()) {
        auto name = std::make_unique<PDFObject_Name>();
        name->value = filters.front();
        stream->dict->set("Filter", std::move(name));
    }
    stream->data = data;
    return stream;
}

} // namespace

TEST(PdfStreamFilters, DecodeEachFilter)
{
    const QByteArray hello = "Hello, Hello, Hello, stream";
    const struct {
        const char* label;
        QByteArrayList filters;
        bool asArray;
        QByteArray data;
        QByteArray decoded;
        bool ok;
    } cases[] = {
        {"no filter", {}, false, "as is", "as is", true},
        {"hexadecimal pairs with blanks", {"ASCIIHexDecode"}, false, "48 65 6C 6C 6F>", "Hello", true},
        {"hexadecimal odd digit", {"ASCIIHexDecode"}, false, "A>", "\xA0", true},
        {"base-85", {"ASCII85Decode"}, false, "87cURDZ~>", "Hello", true},
        {"base-85 z", {"ASCII85Decode"}, false, "z~>", QByteArray(4, '\0'), true},
        {"run-length", {"RunLengthDecode"}, false, "\x02" "ABC\xFE" "D\x80", "ABCDDD", true},
        {"run-length cut short", {"RunLengthDecode"}, false, "\x05" "AB", "AB", true},
        {"flate", {"FlateDecode"}, false, zlibPacked(hello), hello, true},
        {"base-85 then flate", {"ASCII85Decode", "FlateDecode"}, true, "", hello, true},
        {"zlib cut before its end", {"FlateDecode"}, false, zlibPacked(hello.repeated(50)).chopped(6), "", true},
        {"not zlib", {"FlateDecode"}, false, "garbage!", "", false},
        {"LZW", {"LZWDecode"}, false, QByteArray::fromHex("800B6050220C0C8501"), "-----A---B", true},
        {"LZW without its end code", {"LZWDecode"}, false, QByteArray::fromHex("800B6050220C0C85"), "-----A---B", true},
        {"image codecs left to the image reader", {"DCTDecode"}, false, "\xFF\xD8jpeg", "\xFF\xD8jpeg", true},
        {"unknown filter", {"JPXDecode"}, false, "jpx", "jpx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray input = c.data;
        if (QByteArray(c.label) == "base-85 then flate") {
            // Base-85 of the deflated text, written here in the filter's own alphabet.
            const QByteArray packed = zlibPacked(hello);
            QByteArray text;
            for (qsizetype i = 0; i < packed.size(); i += 4) {
                quint32 group = 0;
                const qsizetype n = std::min<qsizetype>(4, packed.size() - i);
                for (int b = 0; b < 4; ++b)
                    group = group << 8 | (b < n ? uchar(packed[i + b]) : 0);
                char digits[5];
                for (int d = 4; d >= 0; --d) {
                    digits[d] = char('!' + group % 85);
                    group /= 85;
                }
                text.append(digits, n + 1);
            }
            input = text + "~>";
        }
        const auto stream = streamWith(c.filters, c.asArray, input);
        PdfDecodeContext context(1 << 20);
        EXPECT_EQ(stream->decode(context), c.ok);
        EXPECT_EQ(stream->decoded, c.ok);
        if (QByteArray(c.label) == "zlib cut before its end") {
            EXPECT_FALSE(stream->data.isEmpty());
            EXPECT_TRUE(hello.repeated(50).startsWith(stream->data)) << stream->data.toStdString();
        } else {
            EXPECT_EQ(stream->data, c.decoded);
        }
    }
}

// Decoders stop at the import's byte budget; unknown filters are collected
// for one message after the import rather than one box per stream.
TEST(PdfStreamFilters, BudgetAndUnknownFilters)
{
    const QByteArray bomb = zlibPacked(QByteArray(1 << 20, '\0'));
    ASSERT_LT(bomb.size(), 2048);
    PdfDecodeContext small(64 << 10);
    QByteArray out;
    EXPECT_FALSE(inflateData(bomb, out, small));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(small.exhausted);
    PdfDecodeContext enough(2 << 20);
    EXPECT_TRUE(inflateData(bomb, out, enough));
    EXPECT_EQ(out.size(), 1 << 20);

    // 128 copies of a byte from every two input bytes.
    const QByteArray runs = QByteArray("\x81\x41").repeated(4096);
    PdfDecodeContext runBudget(100000);
    EXPECT_FALSE(runLengthDecode(runs, out, runBudget));
    PdfDecodeContext lzwBudget(4);
    LzwDecoder decoder;
    EXPECT_FALSE(lzwDecode(decoder, QByteArray::fromHex("800B6050220C0C8501"), out, lzwBudget));

    PdfDecodeContext context(1 << 20);
    for (int i = 0; i < 500; ++i) {
        const auto image = streamWith({i % 2 ? "JPXDecode" : "JBIG2Decode"}, false, "x");
        EXPECT_FALSE(image->decode(context));
    }
    EXPECT_EQ(context.unknownFilters, (QByteArrayList{"JBIG2Decode", "JPXDecode"}));
}

TEST(PdfStreamFilters, LzwWritesItsDebugLines)
{
    setDebugLogFlag(true);
    MessageCapture capture;
    QByteArray out;
    PdfDecodeContext context(1 << 20);
    LzwDecoder decoder;
    EXPECT_TRUE(lzwDecode(decoder, QByteArray::fromHex("800B6050220C0C85"), out, context));
    // A code beyond the table right after a clear code.
    LzwDecoder second;
    EXPECT_FALSE(lzwDecode(second, QByteArray::fromHex("80 7F F0"), out, context));
    setDebugLogFlag(false);
    EXPECT_EQ(capture.messages().filter("Problem decoding LZ data - EOB not encountered").size(), 1);
    EXPECT_EQ(capture.messages().filter("oops - LZW decode OOB error").size(), 1);
}
