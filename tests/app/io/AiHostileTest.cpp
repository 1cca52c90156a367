#include "AiImportFixture.h"

#include <gtest/gtest.h>

namespace {

// A one-page PDF around the objects given; the page's content is object 4.
QByteArray pdfAround(const QByteArray& objects)
{
    return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
           "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
           "3 0 obj\n<< /Type /Page /Contents 4 0 R >>\nendobj\n"
           + objects + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

// A zstd frame that claims 100 GB and holds run-length blocks of 128 KiB
// each, four bytes a block, without a last block.
QByteArray zstdClaiming100GB(int blocks)
{
    QByteArray frame("\x28\xB5\x2F\xFD", 4);
    frame += char(0xC0); // 8-byte content size, window descriptor follows
    frame += char(0x38); // window of 128 KiB
    const quint64 claimed = quint64(100) << 30;
    for (int i = 0; i < 8; ++i)
        frame += char(claimed >> (8 * i));
    const quint32 header = (quint32(128 << 10) << 3) | (1u << 1); // run-length block, not the last
    const char block[4] = {char(header), char(header >> 8), char(header >> 16), 'Z'};
    for (int i = 0; i < blocks; ++i)
        frame.append(block, 4);
    return frame;
}

// Illustrator data wrapped in itself, depth times.
QByteArray wrapped(const QByteArray& drawing, int depth)
{
    QByteArray bytes = drawing;
    for (int i = 0; i < depth; ++i)
        bytes = packedIllustratorFile("%AI12_CompressedData", zlibPacked(bytes));
    return bytes;
}

} // namespace

class AiHostile : public AiImportTest
{
};

// Each hostile file ends with nothing or a message; under the sanitizers a
// fault, and a hang, fail the case. What is left of the file still reads.
TEST_F(AiHostile, HostileFilesEndSafely)
{
    const QByteArray content = "4 0 obj\n<< /Length 13 >>\nstream\n0 0 m 9 9 l S\nendstream\nendobj\n";
    const QByteArray digitRun(10 << 20, '7');
    const struct {
        const char* label;
        QByteArray bytes;
        bool contentRead; // the page's content is still drawn
    } cases[] = {
        {"100,000 nested arrays", pdfAround("9 0 obj\n" + QByteArray(100000, '[') + "\nendobj\n" + content), true},
        {"100,000 nested dictionaries", pdfAround("9 0 obj\n" + QByteArray("<</A ").repeated(100000) + "\nendobj\n" + content), true},
        {"Kids loop", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                      "2 0 obj\n<< /Type /Pages /Kids [5 0 R] /Count 3 >>\nendobj\n"
                      "5 0 obj\n<< /Type /Pages /Kids [2 0 R 5 0 R] >>\nendobj\n", false},
        {"Length -100", pdfAround("4 0 obj\n<< /Length -100 >>\nstream\n0 0 m 9 9 l S\nendstream\nendobj\n"), true},
        {"object stream offsets past the end",
         pdfAround("8 0 obj\n<< /Type /ObjStm /N 2 /First 20 /Length 30 >>\nstream\n"
                   "3 99999 4 2000000000(x) (y) \nendstream\nendobj\n" + content), true},
        {"10 MB of digits", pdfAround("9 0 obj\n" + digitRun + "\nendobj\n"), false},
        {"10 MB of digits in an array", pdfAround("9 0 obj\n[" + digitRun), false},
        {"a quarter million numbers", pdfAround("9 0 obj\n[" + QByteArray("1 ").repeated(1 << 18) + "]\nendobj\n" + content), true},
        {"unterminated streams", pdfAround(content + QByteArray("9 0 obj\n<< >>\nstream\nx\n").repeated(20000)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::unique_ptr<Shape> shape = import(c.bytes);
        if (c.contentRead)
            EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{0, 0}, {9, 9}}})));
        else
            EXPECT_EQ(shape, nullptr);
    }
}

// Decoded bytes count against the import's budget, across nested imports.
TEST_F(AiHostile, PackedDataStopsAtTheByteBudget)
{
    ImportLimits limits;
    limits.maxDecodedBytes = 256 << 10;

    // 1 KB of zlib that inflates to 1 MB.
    const QByteArray bomb = zlibPacked(QByteArray(1 << 20, ' '));
    ASSERT_LT(bomb.size(), 1200);
    import(pdfAround("4 0 obj\n<< /Filter /FlateDecode /Length " + QByteArray::number(bomb.size()) + " >>\nstream\n"
                     + bomb + "\nendstream\nendobj\n"),
           limits);
    EXPECT_TRUE(last->decoding.exhausted);

    // A zstd frame claiming 100 GB: unpacked no further than the budget, then read as body.
    EXPECT_EQ(import(packedIllustratorFile("%AI24_ZStandard_Data", zstdClaiming100GB(64)), limits), nullptr);
    EXPECT_TRUE(last->decoding.exhausted);

    // The budget is shared with nested imports: a nested bomb stops too.
    const QByteArray nestedBomb = packedIllustratorFile("%AI12_CompressedData", bomb);
    import(packedIllustratorFile("%AI12_CompressedData", zlibPacked(nestedBomb)), limits);
    EXPECT_TRUE(last->decoding.exhausted);
}

// Private data nested in itself is followed four levels deep, no further.
TEST_F(AiHostile, PrivateDataNestingIsCapped)
{
    const QByteArray drawing = "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n0 0 m 9 9 l S\n";
    const std::unique_ptr<Shape> deepest = import(wrapped(drawing, AITranslator::maxPrivateDataNesting));
    EXPECT_TRUE(sameOutlines(importedOutlines(deepest.get()), pointOutlines({{{0, 0}, {9, 9}}})));
    EXPECT_EQ(import(wrapped(drawing, 10)), nullptr);
}
