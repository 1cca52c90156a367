#include "app/io/TranslatorSetup.h"
#include "AiImportFixture.h"
#include "app/messages/ModalDialogDriver.h"

#include "device/WorkspaceExtents.h"
#include "widgets/NumericEntryDialog.h"
#include "clipboard/TranslatorDescriptor.h"
#include "shapes/GroupShape.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QByteArray pageContent = "0 0 m\n100 0 l\n100 100 l\nh\nS\n";

// The hand-written form: a catalog, a page tree of one page, a content stream.
QByteArray handWrittenPdf()
{
    PdfWriter pdf;
    pdf.onePageTree("/MediaBox [0 0 612 792] /Contents 4 0 R");
    pdf.stream(4, "", pageContent);
    return pdf.finish("/Root 1 0 R");
}

// The same objects packed as a compressing writer packs them: the catalog,
// the pages and the page in a zlib-compressed object stream, the content
// deflated.
QByteArray objectStreamPdf()
{
    const QByteArrayList bodies{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"};
    QByteArray header, objects;
    for (int i = 0; i < bodies.size(); ++i) {
        header += QByteArray::number(i + 1) + " " + QByteArray::number(objects.size()) + " ";
        objects += bodies[i] + "\n";
    }
    const QByteArray packed = zlibPacked(header + objects);
    PdfWriter pdf("%PDF-1.5\n");
    pdf.stream(5, "/Type /ObjStm /N 3 /First " + QByteArray::number(header.size()) + " /Filter /FlateDecode",
               packed);
    pdf.stream(4, "/Filter /FlateDecode", zlibPacked(pageContent));
    return pdf.finish("/Root 1 0 R");
}

// The page content's one path: the triangle 0 0, 100 0, 100 100 in points.
const QList<QList<Point2>> pageOutline = pointOutlines({{{0, 0}, {100, 0}, {100, 100}}});

struct PdfReading {
    QByteArray catalog;
    qint32 pageCount = -1;
    QList<QList<Point2>> outlines;
};

} // namespace

class PdfImport : public AiImportTest
{
protected:
    PdfReading read(const QByteArray& bytes)
    {
        PdfReading reading;
        std::unique_ptr<Shape> shape = import(bytes);
        reading.outlines = importedOutlines(shape.get());
        const PDFObject_Dictionary* catalog = last->objects.findCatalog();
        if (!catalog)
            return reading;
        for (const auto& [key, value] : catalog->entries)
            reading.catalog += key + " ";
        const auto* pages = static_cast<const PDFObject_Dictionary*>(
            last->objects.getDictEntry(catalog, "Pages", PDFObject::Dictionary));
        const PDFObject* count = pages ? pages->value("Count") : nullptr;
        if (count && count->type == PDFObject::Int)
            reading.pageCount = static_cast<const PDFObject_Int*>(count)->value;
        return reading;
    }

    void expectSameAsHandWritten(const PdfReading& form)
    {
        EXPECT_EQ(form.catalog, "Pages Type ");
        EXPECT_EQ(form.pageCount, 1);
        EXPECT_TRUE(sameOutlines(form.outlines, pageOutline)) << describeOutlines(form.outlines);
    }
};

TEST_F(PdfImport, HandWrittenAndPackedFormsReadTheSame)
{
    expectSameAsHandWritten(read(handWrittenPdf()));
    expectSameAsHandWritten(read(objectStreamPdf()));

    // An incremental update: the replaced content object wins.
    PdfWriter pdf;
    pdf.bytes = handWrittenPdf();
    const qsizetype firstTable = pdf.bytes.lastIndexOf("xref");
    pdf.startUpdate();
    pdf.stream(4, "", "0 0 m\n50 50 l\nS\n");
    const PdfReading updated = read(pdf.finish("/Root 1 0 R", firstTable));
    EXPECT_TRUE(sameOutlines(updated.outlines, pointOutlines({{{0, 0}, {50, 50}}})));
}

// qpdf rewrites the hand-written file in its other forms; each reads the same.
TEST_F(PdfImport, QpdfFormsReadTheSame)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty())
        GTEST_SKIP() << "qpdf is not installed (scripts/install-deps installs it)";
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("hand.pdf"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(handWrittenPdf());
    file.close();
    const QList<QStringList> forms{
        {"--qdf", "--object-streams=disable", "--normalize-content=n"},
        {"--object-streams=generate", "--compress-streams=y"},
        {"--linearize"},
    };
    for (const QStringList& options : forms) {
        SCOPED_TRACE(options.join(' ').toStdString());
        const QString target = dir.filePath(QStringLiteral("form.pdf"));
        QProcess process;
        process.start(qpdf, options + QStringList{source, target});
        ASSERT_TRUE(process.waitForFinished(30000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile written(target);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const PdfReading form = read(written.readAll());
        if (options.first() == "--qdf") {
            // The QDF form gives each stream's length as an object after the
            // stream, so the stream is measured up to its keyword, without
            // the line break before it; content streams read the same.
            EXPECT_EQ(form.pageCount, 1);
            EXPECT_TRUE(sameOutlines(form.outlines, pageOutline)) << describeOutlines(form.outlines);
        } else {
            expectSameAsHandWritten(form);
        }
    }
}

TEST_F(PdfImport, ThePageChooserPicksOneOfSeveralPages)
{
    const QByteArray threePages = pagesPdf(3);
    // Page n draws a line 10·n points long.
    auto pageRead = [&] {
        const QList<QList<Point2>> outlines = importedOutlines(import(threePages).get());
        return outlines.size() == 1 && outlines.front().size() == 2
                   ? int(std::lround(outlines.front().back().x / (10 * kPointMm)))
                   : 0;
    };
    AITranslator::lastImportedPdfPage = 0;
    ctrlHeld = true;
    EXPECT_EQ((QList<int>{pageRead(), pageRead(), pageRead(), pageRead()}), (QList<int>{1, 2, 3, 3}));
    EXPECT_TRUE(askedCounts.isEmpty());

    ctrlHeld = false;
    answer = 2;
    EXPECT_EQ(pageRead(), 2);
    EXPECT_EQ(askedCounts, QList<int>{3});
    ctrlHeld = true;
    EXPECT_EQ(pageRead(), 3);

    // Cancelling imports nothing and reads no page.
    ctrlHeld = false;
    answer.reset();
    EXPECT_EQ(pageRead(), 0);

    // One page is taken without asking.
    askedCounts.clear();
    answer = 1;
    import(pagesPdf(1));
    EXPECT_TRUE(askedCounts.isEmpty());
}

// The chooser the program uses asks with the page-number dialog.
TEST_F(PdfImport, TheProgramsChooserAsksWithThePageDialog)
{
    AITranslator translator;
    setUpAsTheProgram(translator);
    translator.pageChooser.ctrlHeld = [] { return false; };
    QString label;
    ModalDialogDriver driver({ModalDialogDriver::on<NumericEntryDialog>("page", [&](NumericEntryDialog& dialog) {
        label = dialog.findChild<QLabel*>(QStringLiteral("lblEntryLabel"))->text();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter page number"));
        QTest::keyClicks(dialog.findChild<QSpinBox*>(), QStringLiteral("3"));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    })});
    const QByteArray threePages = pagesPdf(3);
    std::unique_ptr<Shape> shape(translator.Import(threePages.constData(), threePages.size()));
    EXPECT_TRUE(driver.finished()) << driver.pending().toStdString();
    EXPECT_EQ(label, QStringLiteral("Page Number (1 to 3)"));
    EXPECT_TRUE(sameOutlines(importedOutlines(shape.get()), pointOutlines({{{0, 0}, {30, 0}}})));
    EXPECT_EQ(AITranslator::lastImportedPdfPage, 3);
}

TEST_F(PdfImport, PagesThatGiveNothing)
{
    PdfWriter countByReference;
    countByReference.onePageTree("/Contents 4 0 R", "7 0 R");
    countByReference.stream(4, "", pageContent);
    countByReference.object(7, "1");
    EXPECT_EQ(import(countByReference.finish("/Root 1 0 R")), nullptr);

    // Contents [4 0 R 5 0 R] with object 5 missing.
    PdfWriter missingPart;
    missingPart.onePageTree("/Contents [4 0 R 5 0 R]");
    missingPart.stream(4, "", pageContent);
    EXPECT_EQ(import(missingPart.finish("/Root 1 0 R")), nullptr);

    // Content in parts is joined.
    PdfWriter parts;
    parts.onePageTree("/Contents [4 0 R 5 0 R]");
    parts.stream(4, "", "0 0 m\n");
    parts.stream(5, "", "1 1 l S\n");
    std::unique_ptr<Shape> group = import(parts.finish("/Root 1 0 R"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetType(), ShapeKind::Group);
    EXPECT_TRUE(sameOutlines(importedOutlines(group.get()), pointOutlines({{{0, 0}, {1, 1}}})));

    // A page that draws nothing gives nothing; as an array of parts, an empty group.
    PdfWriter blank;
    blank.onePageTree("/Contents 4 0 R");
    blank.stream(4, "", "0 0 m\n");
    EXPECT_EQ(import(blank.finish("/Root 1 0 R")), nullptr);
    PdfWriter blankParts;
    blankParts.onePageTree("/Contents [4 0 R]");
    blankParts.stream(4, "", "0 0 m\n");
    const std::unique_ptr<Shape> empty = import(blankParts.finish("/Root 1 0 R"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(childShapes(empty.get()).isEmpty());
}

TEST_F(PdfImport, ArtBoxPlacesThePage)
{
    PdfWriter pdf;
    pdf.onePageTree("/ArtBox [0.0 0 612 792.0] /Contents 4 0 R");
    pdf.stream(4, "", pageContent);
    const QByteArray bytes = pdf.finish("/Root 1 0 R");
    import(bytes);
    EXPECT_NEAR(last->pageBox.x, 0.0, 1e-3);
    EXPECT_NEAR(last->pageBox.w, 215.9, 1e-3);
    EXPECT_NEAR(last->pageBox.h, 279.4, 1e-3);
    EXPECT_NEAR(last->pageOrigin.x, 0.0, 1e-3);

    setDeviceMirror(true, false);
    workspaceExtents().workAreaSize = Point2(600.0f, 400.0f);
    import(bytes);
    EXPECT_NEAR(last->pageBox.x, 384.1, 1e-3);
    EXPECT_NEAR(last->pageOrigin.x, 215.9, 1e-3);
}

TEST_F(PdfImport, EncryptedFilesAndUnknownFiltersSayWhy)
{
    PdfWriter encrypted;
    encrypted.onePageTree("/Contents 4 0 R");
    encrypted.stream(4, "", "\x8F\x12noise");
    encrypted.object(5, "<< /Filter /Standard /V 2 /R 3 /O <00> /U <00> /P -4 >>");
    EXPECT_EQ(import(encrypted.finish("/Root 1 0 R /Encrypt 5 0 R /ID [<01> <01>]")), nullptr);
    EXPECT_EQ(messages, QStringList{"PDF Error: Encrypted PDF files are not supported"});

    // 500 images in a codec this reader lacks: one message after the import.
    messages.clear();
    PdfWriter images;
    images.onePageTree("/Contents 4 0 R");
    images.stream(4, "", pageContent);
    for (int i = 0; i < 500; ++i)
        images.stream(10 + i, "/Type /XObject /Subtype /Image /Filter /JPXDecode", "jpx");
    const std::unique_ptr<Shape> drawn = import(images.finish("/Root 1 0 R"));
    EXPECT_EQ(messages, QStringList{"PDF Error: Unknown filter: JPXDecode\nMaybe export as an image"});
    EXPECT_TRUE(sameOutlines(importedOutlines(drawn.get()), pageOutline));
}

// One unreadable object (here a stream without its end keyword) is skipped;
// the objects after it still read.
TEST_F(PdfImport, AnUnreadableObjectLosesOnlyItself)
{
    PdfWriter pdf;
    pdf.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.stream(4, "", pageContent);
    pdf.bytes += "9 0 obj\n<< /Length 3 >>\nstream\nabc\nendobj\n";
    pdf.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.object(3, "<< /Type /Page /Contents 4 0 R >>");
    const std::unique_ptr<Shape> drawn = import(pdf.finish("/Root 1 0 R"));
    EXPECT_EQ(last->objects.find(9), nullptr);
    EXPECT_NE(last->objects.find(3), nullptr);
    EXPECT_TRUE(sameOutlines(importedOutlines(drawn.get()), pageOutline));
}

TEST_F(PdfImport, FilesThatAreNeitherRoadGiveNothing)
{
    // Longer than 8 bytes, no "%" first and no binary header: refused with a message.
    EXPECT_EQ(import("\n%PDF-1.4\n1 0 obj\n<< >>\nendobj\n"), nullptr);
    EXPECT_EQ(messages, QStringList{"Unsupported file type: This file does not appear to be an Adobe Illustrator file"});
    messages.clear();
    EXPECT_EQ(import("abcdefgh"), nullptr);
    EXPECT_EQ(import("%!text and more text\n"), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

// The fuzzer's findings, kept under pdf/fuzz/, import as the fuzz target
// imports them (reduced limits, every page): each ends without a fault, and
// with a word for what it left out.
TEST_F(PdfImport, KeptFuzzerFindingsImportWithoutFault)
{
    const QDir dir(testpaths::testData(QStringLiteral("pdf/fuzz")));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    ctrlHeld = true;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_NO_THROW(import(bytes, ImportLimits::reduced()));
        EXPECT_FALSE(last->warnings.lines().isEmpty());
    }
}
