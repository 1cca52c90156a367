#include "AiImportFixture.h"

#include "CoreGui/shapes/path/PathFixtures.h"

#include "shapes/path/PathShape.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// The drawing lines of the fixture's body, in order: what its PostScript
// road hands to the interpreter.
const QList<QByteArray> fixtureBody{
    "1 1 1 1 0 0 0 79 128 255 Lb", "(Layer 1) Ln", "0 0 0 1 K", "1 w", "10 10 m", "190 10 L", "190 90 L",
    "10 90 L", "10 10 L", "s", "1 0 0 RG", "100 50 m", "130 50 120 80 100 80 c", "S", "LB",
};

// A PDF written by Illustrator: its first page carries the drawing as private data.
QByteArray pdfCarrying(const QByteArray& drawing, int pageCount)
{
    PdfWriter pdf;
    QByteArray kids;
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(10 + i) + " 0 R ";
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.object(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    pdf.object(3, "<< /Private 4 0 R >>");
    pdf.object(4, "<< /AIMetaData 5 0 R /AIPrivateData1 6 0 R /AIPrivateData2 7 0 R >>");
    pdf.stream(5, "", "%!PS-Adobe-3.0\n");
    const qsizetype half = drawing.indexOf("%%EndComments");
    pdf.stream(6, "/Filter /FlateDecode", zlibPacked(drawing.left(half)));
    pdf.stream(7, "", drawing.mid(half));
    for (int i = 0; i < pageCount; ++i) {
        pdf.object(10 + i, "<< /Type /Page /Parent 2 0 R /PieceInfo << /Illustrator 3 0 R >> /Contents 9 0 R >>");
    }
    pdf.stream(9, "", "0 0 m 1 1 l S\n");
    return pdf.finish("/Root 1 0 R");
}

} // namespace

class AiPostScript : public AiImportTest
{
protected:
    // The body lines that reached the seam, all from one nesting level.
    QList<QByteArray> bodyLines(int expectedLevel)
    {
        QList<QByteArray> lines;
        for (const SeamRecord& r : seam) {
            if (r.input == ContentSeamInput::BodyLine) {
                EXPECT_EQ(r.nestingLevel, expectedLevel);
                lines.append(r.bytes);
            }
        }
        return lines;
    }
};

// The plain file, its body packed by zlib and by zstd, and a PDF carrying
// it as private data all hand the interpreter the same body lines.
TEST_F(AiPostScript, EveryWrappingReachesTheSameBody)
{
    const QByteArray drawing = importFixture(QStringLiteral("drawing.ai"));
    ASSERT_FALSE(drawing.isEmpty());
    const struct {
        const char* label;
        QByteArray bytes;
        int level;
    } forms[] = {
        {"plain", drawing, 0},
        {"zlib", packedIllustratorFile("%AI12_CompressedData", zlibPacked(drawing)), 1},
        {"zstd", packedIllustratorFile("%AI24_ZStandard_Data", zstdPacked(drawing)), 1},
        // Tried for the first page, then again for the page chosen, since
        // nothing was drawn the first time.
        {"PDF private data", pdfCarrying(drawing, 3), 1},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.label);
        seam.clear();
        askedCounts.clear();
        EXPECT_EQ(import(form.bytes), nullptr); // the interpreter draws nothing yet
        const QList<QByteArray> expected = form.level && QByteArray(form.label).startsWith("PDF") ? fixtureBody + fixtureBody : fixtureBody;
        EXPECT_EQ(bodyLines(form.level), expected);
    }
    // The plain file's header: the bounding box in millimetres, the version.
    import(drawing);
    EXPECT_FLOAT_EQ(last->fileFormatVersion, 3.0f);
    EXPECT_NEAR(last->pageBox.w, 200 * 0.35277778, 1e-3);
    EXPECT_NEAR(last->pageBox.h, 100 * 0.35277778, 1e-3);
}

// A file of our own Illustrator export, plain and packed, hands the
// interpreter its drawing lines.
TEST_F(AiPostScript, OurOwnExportReachesTheInterpreterInEveryWrapping)
{
    const std::unique_ptr<PathShape> square = pathfix::polyline(pathfix::square(10, 10, 20), true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(AITranslator().Export({square.get()}, &buffer));
    const QByteArray drawing = buffer.data();

    import(drawing);
    const QList<QByteArray> body = bodyLines(0);
    ASSERT_TRUE(body.contains("28.346457 28.346457 m")) << body.join('\n').toStdString();
    EXPECT_TRUE(body.contains("LB"));
    const struct {
        const char* label;
        QByteArray bytes;
    } packed[] = {
        {"zlib", packedIllustratorFile("%AI12_CompressedData", zlibPacked(drawing))},
        {"zstd", packedIllustratorFile("%AI24_ZStandard_Data", zstdPacked(drawing))},
    };
    for (const auto& form : packed) {
        SCOPED_TRACE(form.label);
        seam.clear();
        import(form.bytes);
        EXPECT_EQ(bodyLines(1), body);
    }
}

TEST_F(AiPostScript, HeaderComments)
{
    const struct {
        const char* header;
        float version;
        float boxX;
    } cases[] = {
        {"%%BoundingBox: 100 100 200 200\n", 0.0f, 35.28f},
        {"%%BoundingBox: (atend)\n", 0.0f, 0.0f},
        {"%AI5_ArtSize: 100 100\n%AI5_FileFormat 7\n", 7.0f, 0.0f},
        {"%AI5_ArtSize: 100 100\n", 0.01f, 0.0f},
        {"%AI3_BeginPattern: x\n%%BoundingBox: 1 1 2 2\n%AI3_EndPattern\n", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        import("%!PS-Adobe-3.0\n" + QByteArray(c.header) + "%%EndComments\n0 0 m\n");
        EXPECT_FLOAT_EQ(last->fileFormatVersion, c.version);
        EXPECT_NEAR(last->pageBox.x, c.boxX, 0.01);
        EXPECT_NEAR(last->pageOrigin.x, c.boxX, 0.01);
    }
}

TEST_F(AiPostScript, EncapsulatedPostScriptNeedsAnIllustratorVersion)
{
    const QByteArray body = "%%EndComments\n0 0 m\n10 10 l\n";
    EXPECT_EQ(import("%!PS-Adobe-3.0 EPSF-3.0\n" + body), nullptr);
    EXPECT_EQ(messages, QStringList{"Unsupported file type: This file is an Embedded PostScript file, and is not "
                                    "supported by Corvane"});
    EXPECT_TRUE(seam.isEmpty());
    for (const char* versionLine : {"%AI5_FileFormat 3\n", "%AI5_ArtSize: 10 10\n"}) {
        seam.clear();
        import("%!PS-Adobe-3.0 EPSF-3.0\n" + QByteArray(versionLine) + body);
        EXPECT_EQ(seamBytes(ContentSeamInput::BodyLine), (QList<QByteArray>{"0 0 m", "10 10 l"}));
    }
    EXPECT_EQ(messages.size(), 1);

    // A binary header whose PostScript offset lies beyond the input: reading goes on at byte 8.
    seam.clear();
    QByteArray binary("\xC5\xD0\xD3\xC6\xFF\xFF\x00\x00", 8);
    import(binary + "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n5 5 m\n");
    EXPECT_EQ(seamBytes(ContentSeamInput::BodyLine), QList<QByteArray>{"5 5 m"});
    // Within the input, it is followed.
    seam.clear();
    QByteArray pointing("\xC5\xD0\xD3\xC6\x10\x00\x00\x00........", 16);
    import(pointing + "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n6 6 m\n");
    EXPECT_EQ(seamBytes(ContentSeamInput::BodyLine), QList<QByteArray>{"6 6 m"});
}

TEST_F(AiPostScript, SectionsThatAreNotDrawn)
{
    const QByteArray file = "%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\n"
                            "%AI5_BeginPlace\nplaced 1\n%AI5_EndPlace\n"
                            "%AI14_BeginSymbol\n(name)\nsymbol 1\n%AI14_EndSymbol\n"
                            "%AI3_BeginPattern\npattern 1\n%AI3_EndPattern\n"
                            "%AI5_BeginRaster\n%_raster 1\n%AI5_EndRaster\n%%EndData\n%_after\n"
                            "kept\n%%EOF\nafter end\n";
    import(file);
    EXPECT_EQ(seamBytes(ContentSeamInput::BodyLine), (QList<QByteArray>{"raster 1", "kept"}));

    // An open text block ("To", as the interpreter marks it) skips lines up
    // to one ending in "TO"; without such a line, to the end.
    setContentSeamObserver([this](ContentSeamInput input, const QByteArray& bytes, int level) {
        seam.append({input, bytes, level});
        if (bytes == "To")
            last->skippingTextBlock = true;
    });
    seam.clear();
    import("%!PS-Adobe-3.0\n%AI5_FileFormat 3\n%%EndComments\nTo\n(text) Tx\n1 0 TO\nafter\nTo\nnever\n");
    EXPECT_EQ(seamBytes(ContentSeamInput::BodyLine), (QList<QByteArray>{"To", "after", "To"}));
}

TEST_F(AiPostScript, DamagedPackedDataIsReadAsBody)
{
    const QByteArray drawing = importFixture(QStringLiteral("drawing.ai"));
    // A zstd frame cut short: the rest of the file is read as body lines.
    QByteArray cut = zstdPacked(drawing);
    cut.chop(8);
    import(packedIllustratorFile("%AI24_ZStandard_Data", cut) + "\nafter\n");
    EXPECT_TRUE(seamBytes(ContentSeamInput::BodyLine).contains("after"));
    for (const SeamRecord& r : seam)
        EXPECT_EQ(r.nestingLevel, 0);
}

// Paths built but never painted are freed with the translator.
TEST_F(AiPostScript, PendingPathsAreFreed)
{
    const int before = Shape::liveCount();
    {
        AITranslator translator;
        translator.pendingPaths.append(new PathShape);
        translator.pendingPaths.append(new PathShape);
        EXPECT_EQ(Shape::liveCount(), before + 2);
    }
    EXPECT_EQ(Shape::liveCount(), before);
}
