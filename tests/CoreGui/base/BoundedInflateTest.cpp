#include "base/BoundedInflate.h"

#include "DeflatedZeros.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 MiB = qint64(1) << 20;

QByteArray someText()
{
    QByteArray text;
    for (int i = 0; i < 2000; ++i)
        text += "<Shape Type=\"Path\" Id=\"" + QByteArray::number(i) + "\"/>\n";
    return text;
}

// The zlib stream inside qCompress's form.
QByteArray zlibStream(const QByteArray& data)
{
    return qCompress(data).mid(4);
}

QByteArray flippedAt(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x55);
    return bytes;
}

} // namespace

TEST(BoundedInflate, EachFramingGivesTheDataOrSaysWhyNot)
{
    const QByteArray text = someText();
    const QByteArray packed = qCompress(text);
    const QByteArray zeros = zlibStream(QByteArray(MiB, '\0'));
    const struct Case {
        const char* label;
        QByteArray input;
        ZlibFraming framing;
        qint64 cap;
        InflateStatus status;
        QByteArray data;
        const char* reason; // a part of the error text
    } cases[] = {
        {"zlib stream", zlibStream(text), ZlibFraming::Stream, MiB, InflateStatus::Complete, text, ""},
        {"bytes after the stream", zlibStream(text) + "trailer", ZlibFraming::Stream, MiB, InflateStatus::Complete,
         text, ""},
        {"qCompress form", packed, ZlibFraming::SizePrefixed, MiB, InflateStatus::Complete, text, ""},
        {"qCompress of nothing", qCompress(QByteArray()), ZlibFraming::SizePrefixed, MiB, InflateStatus::Complete,
         {}, ""},
        {"output exactly at the cap", zeros, ZlibFraming::Stream, MiB, InflateStatus::Complete,
         QByteArray(MiB, '\0'), ""},
        {"output past the cap", zeros, ZlibFraming::Stream, MiB - 1, InflateStatus::TooLarge, {}, "limit of"},
        {"stated size above the cap", packed, ZlibFraming::SizePrefixed, text.size() - 1, InflateStatus::TooLarge, {},
         "more than the limit"},
        {"stream past its stated size", withSizePrefix(1024, zeros), ZlibFraming::SizePrefixed, MiB,
         InflateStatus::TooLarge, {}, "more than the 1024 bytes it states"},
        {"stream short of its stated size", withSizePrefix(quint32(text.size() + 1), zlibStream(text)),
         ZlibFraming::SizePrefixed, MiB, InflateStatus::Corrupt, {}, "not the"},
        {"stated size no deflate stream of this length holds", withSizePrefix(0xfffffff0u, zlibStream(text)),
         ZlibFraming::SizePrefixed, qint64(8) << 30, InflateStatus::Corrupt, {}, "compressed bytes can hold"},
        {"not zlib", "garbage, not zlib", ZlibFraming::Stream, MiB, InflateStatus::Corrupt, {},
         "incorrect header check"},
        {"damaged check value", flippedAt(packed, packed.size() - 1), ZlibFraming::SizePrefixed, MiB,
         InflateStatus::Corrupt, {}, "incorrect data check"},
        {"damaged inside", flippedAt(packed, packed.size() / 2), ZlibFraming::SizePrefixed, MiB,
         InflateStatus::Corrupt, {}, "damaged"},
        {"stream cut short", zlibStream(text).chopped(40), ZlibFraming::Stream, MiB, InflateStatus::Truncated, {},
         "ends before"},
        {"qCompress form cut short", packed.chopped(40), ZlibFraming::SizePrefixed, MiB, InflateStatus::Truncated, {},
         "ends before"},
        {"no stream at all", {}, ZlibFraming::Stream, MiB, InflateStatus::Truncated, {}, "ends before"},
        {"shorter than the size", QByteArray("\x00\x01", 2), ZlibFraming::SizePrefixed, MiB,
         InflateStatus::Truncated, {}, "4-byte size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const InflateResult result = boundedInflate(c.input, c.framing, c.cap);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.ok(), c.status == InflateStatus::Complete);
        EXPECT_TRUE(result.error.contains(QLatin1String(c.reason))) << result.error.toStdString();
        EXPECT_EQ(result.error.isEmpty(), result.ok());
        if (c.status == InflateStatus::Truncated) {
            // What the stream gave before the input ran out, as far as it got.
            EXPECT_TRUE(text.startsWith(result.data));
            EXPECT_EQ(result.inflatedBytes, result.data.size());
        } else {
            EXPECT_EQ(result.data, c.data);
        }
    }
    EXPECT_FALSE(boundedInflate(zlibStream(text).chopped(40), ZlibFraming::Stream, MiB).data.isEmpty());
}

TEST(BoundedInflate, StopsAtTheCapInsteadOfInflatingABomb)
{
    // The fixture is what it claims: an odd length inflates to exactly its zeros.
    const qint64 small = 5 * MiB + 123;
    const InflateResult check = boundedInflate(deflatedZeros(small), ZlibFraming::Stream, small);
    ASSERT_TRUE(check.ok()) << check.error.toStdString();
    EXPECT_EQ(check.data, QByteArray(small, '\0'));

    const qint64 twoGiB = qint64(2) << 30;
    const QByteArray bomb = deflatedZeros(twoGiB);
    EXPECT_LT(bomb.size(), 3 * MiB);

    const qint64 cap = 64 * MiB;
    const qint64 peakBefore = peakResidentBytes();
    const InflateResult raw = boundedInflate(bomb, ZlibFraming::Stream, cap);
    EXPECT_EQ(raw.status, InflateStatus::TooLarge);
    EXPECT_TRUE(raw.data.isEmpty());
    EXPECT_GT(raw.inflatedBytes, cap);
    EXPECT_LE(raw.inflatedBytes, cap + 64 * 1024) << "refused with the first piece past the cap";

    // The toolkit's form stating far less than the stream holds stops at the stated size.
    const InflateResult lying = boundedInflate(withSizePrefix(1024, bomb), ZlibFraming::SizePrefixed, cap);
    EXPECT_EQ(lying.status, InflateStatus::TooLarge);
    EXPECT_LE(lying.inflatedBytes, 1024 + 64 * 1024);
    // Stating the truth is no way past the cap.
    const InflateResult honest = boundedInflate(withSizePrefix(quint32(twoGiB), bomb), ZlibFraming::SizePrefixed, cap);
    EXPECT_EQ(honest.status, InflateStatus::TooLarge);
    EXPECT_EQ(honest.inflatedBytes, 0);
    EXPECT_LT(peakResidentBytes() - peakBefore, 4 * cap);
}
