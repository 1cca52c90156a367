#include "app/io/TranslatorSetup.h"
#include "SvgImportFixture.h"
#include "TestPaths.h"

#include "ChildTestEnvironment.h"
#include "ImportFuzz.h"
#include "base/CriticalMessage.h"
#include "shapes/BitmapShape.h"
#include "shapes/text/TextShape.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

// Files made to exhaust, leak or fetch: each gives nothing or a bounded
// result, reads no file it should not and opens no connection.

namespace {

class SvgHostile : public SvgImportFixture
{
protected:
    std::unique_ptr<Shape> importLimited(const QByteArray& document, const ImportLimits& limits = ImportLimits::reduced())
    {
        translator = std::make_unique<SVGTranslator>();
        setUpAsTheProgram(*translator);
        translator->silentErrors = true;
        translator->limits = limits;
        return std::unique_ptr<Shape>(translator->Import(document.constData(), document.size()));
    }

    // No text shape holds the marker.
    static bool leaksNothing(Shape* shape, const QString& marker)
    {
        for (Shape* s : leaves(shape)) {
            if (s->GetType() == ShapeKind::Text && static_cast<TextShape*>(s)->text.contains(marker))
                return false;
        }
        return true;
    }

    static bool bounded(Shape* shape)
    {
        if (!shape)
            return true;
        const Rect2 b = shape->Bounds();
        return std::isfinite(b.x) && std::isfinite(b.y) && b.w < 1e6f && b.h < 1e6f;
    }
};

QByteArray doublingChain(int levels)
{
    QByteArray defs = "<g id=\"l0\"><rect width=\"1\" height=\"1\" fill=\"red\"/></g>";
    for (int i = 1; i <= levels; ++i) {
        const QByteArray previous = "#l" + QByteArray::number(i - 1);
        defs += "<g id=\"l" + QByteArray::number(i) + "\"><use xlink:href=\"" + previous + "\"/><use xlink:href=\"" +
                previous + "\" x=\"1\"/></g>";
    }
    return "<defs>" + defs + "</defs><use xlink:href=\"#l" + QByteArray::number(levels) + "\"/>";
}

TEST_F(SvgHostile, EntityExpansionIsRefused)
{
    QByteArray doctype = "<!DOCTYPE svg [<!ENTITY a0 \"AAAAAAAAAA\">";
    for (int i = 1; i < 10; ++i)
        doctype += "<!ENTITY a" + QByteArray::number(i) + " \"" + QByteArray("&a" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    doctype += "]>";
    const QByteArray document =
        doctype + svg(kMillimetreRoot, "<text fill=\"red\" x=\"1\" y=\"1\">&a9;</text><rect width=\"1\" height=\"1\" fill=\"red\"/>");
    std::unique_ptr<Shape> shape = importLimited(document);
    EXPECT_EQ(shape, nullptr);
}

TEST_F(SvgHostile, EntitiesThatExpandToElementsAreImported)
{
    // Drawing programs declare the namespace and whole elements as entities; within the
    // expansion limit they import as written, nested ones included.
    const QByteArray document =
        "<?xml version=\"1.0\"?><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
        "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\" [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">"
        "<!ENTITY box \"<rect width='2' height='2' fill='red'/>\"><!ENTITY pair \"<g>&box;<rect x='5' width='2' "
        "height='2' fill='red'/></g>\">]><svg xmlns=\"&ns_svg;\" width=\"100mm\" height=\"100mm\">&box;&pair;</svg>";
    std::unique_ptr<Shape> shape = importLimited(document);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(leaves(shape.get()).size(), 3);
    EXPECT_NEAR(shape->Bounds().w, 7.0f, 1e-4f);
}

TEST_F(SvgHostile, AnExternalEntityReadsNoFile)
{
    const QString secretPath = temp.filePath("secret.txt");
    QFile secret(secretPath);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("TOPSECRET");
    secret.close();
    const QByteArray document = "<!DOCTYPE svg [<!ENTITY x SYSTEM \"file://" + secretPath.toUtf8() + "\">]>" +
                                svg(kMillimetreRoot, "<text fill=\"red\" x=\"1\" y=\"1\">a&x;b</text><rect width=\"1\" height=\"1\" fill=\"red\"/>");
    std::unique_ptr<Shape> shape = importLimited(document);
    EXPECT_TRUE(leaksNothing(shape.get(), "TOPSECRET"));
}

TEST_F(SvgHostile, DeepNestingIsRefusedBeforeTheDocumentIsBuilt)
{
    const int depth = 100'000;
    const QByteArray document = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + QByteArray("<g>").repeated(depth) +
                                "<rect width=\"1\" height=\"1\" fill=\"red\"/>" + QByteArray("</g>").repeated(depth) + "</svg>";
    QString text;
    SVGTranslator reader;
    setUpAsTheProgram(reader);
    setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
    std::unique_ptr<Shape> shape(reader.Import(document.constData(), document.size()));
    setCriticalMessageHandler({});
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(text.contains("deeper than 64 levels")) << text.toStdString();
    // Within the limit the same structure imports.
    const QByteArray shallow = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + QByteArray("<g>").repeated(30) +
                               "<rect width=\"1\" height=\"1\" fill=\"red\"/>" + QByteArray("</g>").repeated(30) + "</svg>";
    EXPECT_NE(importLimited(shallow, ImportLimits()), nullptr);
}

TEST_F(SvgHostile, HugeLengthsGiveABoundedResult)
{
    const QByteArray cases[] = {
        svg("width=\"1e39mm\" height=\"1e39mm\"", "<rect width=\"10\" height=\"10\" fill=\"red\"/>"),
        svg(kMillimetreRoot, "<rect width=\"1e39\" height=\"1e39\" fill=\"red\"/><rect width=\"2\" height=\"2\" fill=\"red\"/>"),
        svg(kMillimetreRoot, "<rect width=\"3e38\" height=\"3e38\" fill=\"red\"/>"),
        svg(kMillimetreRoot, "<circle r=\"1e38\" fill=\"red\"/>"),
        svg(kMillimetreRoot, "<path stroke=\"red\" d=\"M0 0 L1e39 1e39 L3e38 0\"/>"),
        svg(kMillimetreRoot, "<g transform=\"scale(1e38)\"><rect width=\"10\" height=\"10\" fill=\"red\"/></g>"),
        svg(kMillimetreRoot, "<g transform=\"matrix(1e39 0 0 1 0 0)\"><rect width=\"10\" height=\"10\" fill=\"red\"/></g>"),
        svg(kMillimetreRoot, "<text x=\"1e38\" font-size=\"1e38\" fill=\"red\">A</text>"),
        svg(kMillimetreRoot, "<image width=\"1e38\" height=\"1\" href=\"data:image/png;base64,iVBORw0KGgo=\"/>"),
    };
    for (const QByteArray& document : cases) {
        SCOPED_TRACE(document.toStdString());
        std::unique_ptr<Shape> shape = importLimited(document);
        EXPECT_TRUE(bounded(shape.get()));
    }
}

// Viewports and clips beyond the clipping library's coordinate range (it throws
// there) import like any other huge length: bounded, with the shapes beside them.
TEST_F(SvgHostile, ClipsBeyondTheClippingRangeGiveABoundedResult)
{
    const QByteArray square = "<rect width=\"2\" height=\"2\" fill=\"red\"/>";
    const QByteArray cases[] = {
        "<svg viewBox=\"0 0 6 6666666666666660\"><svg/></svg>",
        "<svg viewBox=\"0 0 6 6666666666666660\"><svg><rect width=\"100%\" height=\"100%\" fill=\"red\"/>"
        "<path stroke=\"red\" d=\"M0 0 L1e15 1e15\"/></svg>" + square + "</svg>",
        svg(kMillimetreRoot, "<svg width=\"1e30\" height=\"1e30\">" + square + "</svg>"),
        svg(kMillimetreRoot, "<clipPath id=\"c\"><rect x=\"-1e30\" width=\"1e31\" height=\"1e30\"/></clipPath>"
                             "<rect width=\"10\" height=\"10\" fill=\"red\" clip-path=\"url(#c)\"/>"
                             "<path stroke=\"red\" d=\"M0 0 L1e16 5\" clip-path=\"url(#c)\"/>" + square),
        svg(kMillimetreRoot, "<clipPath id=\"c\"><rect width=\"5\" height=\"5\"/></clipPath>"
                             "<rect width=\"1e16\" height=\"1e16\" fill=\"red\" clip-path=\"url(#c)\"/>" + square),
    };
    for (const QByteArray& document : cases) {
        SCOPED_TRACE(document.toStdString());
        std::unique_ptr<Shape> shape;
        EXPECT_NO_THROW(shape = importLimited(document));
        EXPECT_TRUE(bounded(shape.get()));
    }
}

TEST_F(SvgHostile, AUseDoublingChainStopsAtTheShapeLimit)
{
    QString text;
    setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
    translator = std::make_unique<SVGTranslator>();
    setUpAsTheProgram(*translator);
    const QByteArray document = svg(kMillimetreRoot, doublingChain(30));
    const int before = Shape::liveCount();
    std::unique_ptr<Shape> shape(translator->Import(document.constData(), document.size()));
    setCriticalMessageHandler({});
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(text.contains("more than 1000000 shapes")) << text.toStdString();
    translator.reset();
    EXPECT_EQ(Shape::liveCount(), before);
    // A short chain is imported whole.
    std::unique_ptr<Shape> small = importLimited(svg(kMillimetreRoot, doublingChain(4)));
    EXPECT_EQ(leaves(small.get()).size(), 16);
}

// A file of more drawing elements than shapes an import may make is refused
// before any shape is built (the refusal is said with none alive); one of a
// tenth of that or more is imported with a note of the memory it takes.
TEST_F(SvgHostile, MoreElementsThanTheShapeLimitAreRefusedBeforeAnyShapeIsBuilt)
{
    const ImportLimits limits = ImportLimits::reduced();
    const auto siblings = [](qint64 count) {
        QByteArray paths;
        for (qint64 i = 0; i < count; ++i)
            paths += "<path stroke=\"red\" d=\"M0 0 L" + QByteArray::number(i % 97 + 1) + " 1\"/>";
        return svg(kMillimetreRoot, paths);
    };
    const QByteArray tooMany = siblings(limits.maxShapes + 1);
    int aliveAtRefusal = -1;
    QString text;
    const int before = Shape::liveCount();
    setCriticalMessageHandler([&](const QString&, const QString& m) {
        text = m;
        aliveAtRefusal = Shape::liveCount() - before;
    });
    translator = std::make_unique<SVGTranslator>();
    setUpAsTheProgram(*translator);
    translator->limits = limits;
    std::unique_ptr<Shape> refused(translator->Import(tooMany.constData(), tooMany.size()));
    setCriticalMessageHandler({});
    EXPECT_EQ(refused, nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("more than %1 shapes").arg(limits.maxShapes))) << text.toStdString();
    EXPECT_EQ(aliveAtRefusal, 0) << "shapes were built before the refusal";

    // Up to the limit the import is whole.
    std::unique_ptr<Shape> whole = importLimited(siblings(limits.maxShapes));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(leaves(whole.get()).size(), limits.maxShapes);
    whole.reset();

    // A large drawing is said to be one, under no heading of the shapes left out.
    translator = std::make_unique<SVGTranslator>();
    setUpAsTheProgram(*translator);
    translator->limits = limits;
    text.clear();
    setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
    const QByteArray tenth = siblings(limits.maxShapes / 10);
    std::unique_ptr<Shape> large(translator->Import(tenth.constData(), tenth.size()));
    setCriticalMessageHandler({});
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(leaves(large.get()).size(), limits.maxShapes / 10);
    EXPECT_TRUE(translator->warnings.isEmpty()) << translator->warnings.lines().join('\n').toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("This is a large drawing: %1 elements, which take about")
                                    .arg(limits.maxShapes / 10)))
        << text.toStdString();
    EXPECT_FALSE(text.contains("could not be imported as drawn")) << text.toStdString();
    EXPECT_TRUE(importLimited(siblings(10))->Bounds().w > 0);
    EXPECT_TRUE(translator->warnings.isEmpty());
    EXPECT_TRUE(translator->notes.isEmpty());
}

// What counts against the shape limit is what the import draws: elements of
// hidden groups (display none by attribute, style or a style sheet's rule,
// wherever the sheet stands), of definitions, titles and metadata, of
// another namespace, of a nested viewport without area and of a switch whose
// chosen child is hidden do not count, and beside them the file imports
// whole; drawn elements count wherever they stand, also the children a switch
// did not choose (the import takes every child of a switch it draws).
TEST_F(SvgHostile, OnlyWhatIsDrawnCountsAgainstTheShapeLimit)
{
    ImportLimits limits = ImportLimits::reduced();
    limits.maxShapes = 40;
    const QByteArray rects = QByteArray("<rect width=\"1\" height=\"1\" fill=\"red\"/>").repeated(50);
    const QByteArray marked = QByteArray("<rect class=\"gone\" width=\"1\" height=\"1\" fill=\"red\"/>").repeated(50);
    const QByteArray one = "<rect x=\"5\" width=\"2\" height=\"2\" fill=\"blue\"/>";
    const struct {
        const char* what;
        QByteArray content;
        int shapes; // -1: refused
    } cases[] = {
        {"drawn", one + rects, -1},
        {"display none", one + "<g display=\"none\">" + rects + "</g>", 1},
        {"display none in the style", one + "<g style=\"fill:red; display : none\">" + rects + "</g>", 1},
        {"a rule of a sheet after them", one + marked + "<style>.gone { display: none }</style>", 1},
        {"a rule that hides nothing", one + marked + "<style>.kept { display: none }</style>", -1},
        {"definitions", one + "<defs>" + rects + "</defs><symbol id=\"s\">" + rects + "</symbol>", 1},
        {"a clip path, a title and metadata",
         one + "<clipPath id=\"c\">" + rects + "</clipPath><title>" + rects + "</title><metadata>" + rects + "</metadata>",
         1},
        {"another namespace", one + "<x:g xmlns:x=\"urn:other\">" + rects + "</x:g><g xmlns=\"urn:other\">" + rects + "</g>", 1},
        {"SVG's namespace by another prefix",
         one + "<s:g xmlns:s=\"http://www.w3.org/2000/svg\">" + rects + "</s:g>", -1},
        {"a nested viewport without width", one + "<svg width=\"0\" height=\"10\">" + rects + "</svg>", 1},
        {"a switch whose chosen child is hidden",
         one + "<switch><g display=\"none\"/>" + rects + "</switch>", 1},
        {"a switch's children it did not choose", one + "<switch><rect width=\"1\" height=\"1\"/>" + rects + "</switch>", -1},
        {"a switch's children before its hidden choice",
         one + "<switch>" + QByteArray("<rect requiredExtensions=\"x\" width=\"1\" height=\"1\"/>").repeated(50) +
             "<g display=\"none\"/></switch>",
         1},
        {"a link's content", one + "<a href=\"#x\">" + rects + "</a>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        translator = std::make_unique<SVGTranslator>();
        setUpAsTheProgram(*translator);
        translator->limits = limits;
        QString text;
        setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
        const QByteArray document = svg(kMillimetreRoot, c.content);
        std::unique_ptr<Shape> shape(translator->Import(document.constData(), document.size()));
        setCriticalMessageHandler({});
        if (c.shapes < 0) {
            EXPECT_EQ(shape, nullptr);
            EXPECT_TRUE(text.contains("more than 40 shapes")) << text.toStdString();
        } else {
            ASSERT_NE(shape, nullptr) << text.toStdString();
            EXPECT_EQ(leaves(shape.get()).size(), c.shapes);
            EXPECT_FALSE(text.contains("more than 40 shapes")) << text.toStdString();
        }
    }
}

// More elements than a document may hold, hidden or not, are refused before
// the document is built, with the limit named.
TEST_F(SvgHostile, MoreElementsThanADocumentMayHoldAreRefused)
{
    const ImportLimits limits = ImportLimits::reduced();
    const QByteArray hidden = "<g display=\"none\">" + QByteArray("<rect/>").repeated(limits.maxElements) + "</g>";
    QString text;
    setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
    translator = std::make_unique<SVGTranslator>();
    setUpAsTheProgram(*translator);
    translator->limits = limits;
    const QByteArray document = svg(kMillimetreRoot, "<rect width=\"1\" height=\"1\" fill=\"red\"/>" + hidden);
    std::unique_ptr<Shape> shape(translator->Import(document.constData(), document.size()));
    setCriticalMessageHandler({});
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("more than %1 elements").arg(limits.maxElements))) << text.toStdString();
}

// A line of /proc/self/status in bytes ("VmRSS:", "VmHWM:"); -1 when missing.
qint64 residentStatus(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Sets the process's peak resident size to what it holds now (Linux's clear_refs, value 5).
bool resetPeakResident()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

// 2x10^6 sibling paths (40 MB) under the program's limits are refused before
// the document is built: the import, in a copy of this program, takes little
// more than the file at its peak (the document alone took 4.9 GB).
TEST(SvgHostileMemory, TwoMillionSiblingsAreRefusedNearTheFilesSize)
{
    const ChildCaseEnd end = runChildCase(QStringLiteral("SvgHostileMemoryChild.ImportsTwoMillionSiblings"),
                                          [] {
                                              QProcessEnvironment variables;
                                              variables.insert(QStringLiteral("CORVANE_SVG_MEMORY_CHILD"), "1");
                                              // Freed blocks are not held back (the sanitizer's quarantine
                                              // keeps 256 MB of them): what is counted is what is in use.
                                              variables.insert(QStringLiteral("ASAN_OPTIONS"),
                                                               qEnvironmentVariable("ASAN_OPTIONS") +
                                                                   QStringLiteral(":quarantine_size_mb=0"));
                                              return variables;
                                          }(),
                                          300000);
    ASSERT_TRUE(end.ended) << end.output.toStdString();
    const QString output = QString::fromUtf8(end.output);
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    const QRegularExpressionMatch peak = QRegularExpression("peak (\\d+) bytes").match(output);
    ASSERT_TRUE(peak.hasMatch()) << output.toStdString();
    RecordProperty("ImportPeakBytes", peak.captured(1).toStdString());
    EXPECT_LT(peak.captured(1).toLongLong(), qint64(500) << 20) << output.toStdString();
}

TEST(SvgHostileMemoryChild, ImportsTwoMillionSiblings)
{
    if (qEnvironmentVariableIsEmpty("CORVANE_SVG_MEMORY_CHILD"))
        GTEST_SKIP() << "runs in a copy of the test program";
    QByteArray document = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\">";
    document.reserve(41 << 20);
    for (int i = 0; i < 2'000'000; ++i)
        document += "<path d=\"M0 0L1 1\"/>";
    document += "</svg>";
    QString text;
    setCriticalMessageHandler([&](const QString&, const QString& m) { text = m; });
    // The import's own peak: the process's high-water mark set to what it holds now, then read.
    const qint64 before = residentStatus("VmRSS:");
    ASSERT_TRUE(resetPeakResident());
    SVGTranslator translator;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<Shape> shape(translator.Import(document.constData(), document.size()));
    const qint64 took = clock.elapsed();
    const qint64 peak = residentStatus("VmHWM:") - before;
    setCriticalMessageHandler({});
    EXPECT_EQ(shape, nullptr);
    EXPECT_TRUE(text.contains("more than 1000000 shapes; nothing was imported")) << text.toStdString();
    std::printf("file %lld bytes, peak %lld bytes, refused after %lld ms\n", qint64(document.size()), peak, took);
}

TEST_F(SvgHostile, AddressesAreNeverFetched)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray address = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    const QByteArray document = svg(kMillimetreRoot, "<image href=\"" + address + "/a.png\" width=\"5\" height=\"5\"/>"
                                        "<image xlink:href=\"" + address + "/b.png\" width=\"5\" height=\"5\"/>"
                                        "<use xlink:href=\"" + address + "/c.svg#x\"/>"
                                        "<rect width=\"1\" height=\"1\" fill=\"red\"/>");
    translator = std::make_unique<SVGTranslator>();
    setUpAsTheProgram(*translator);
    translator->silentErrors = true;
    translator->sourceFolder = temp.path();
    std::unique_ptr<Shape> shape(translator->Import(document.constData(), document.size()));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(leaves(shape.get()).size(), 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.waitForNewConnection(200));
}

TEST_F(SvgHostile, EmbeddedImagesCountAgainstTheDecodeLimit)
{
    ImportLimits limits;
    limits.maxDecodedBytes = 1000;
    const QByteArray big = "data:image/png;base64," + QByteArray(4000, 'A');
    std::unique_ptr<Shape> shape =
        importLimited(svg(kMillimetreRoot, "<image href=\"" + big + "\" width=\"5\" height=\"5\"/><rect width=\"1\" height=\"1\" fill=\"red\"/>"), limits);
    EXPECT_EQ(shape, nullptr);
}

TEST_F(SvgHostile, DamagedCopiesOfEveryFixtureStayWithinTheLimits)
{
    const QStringList names = QDir(testpaths::testData(QStringLiteral("svg"))).entryList({"*.svg"}, QDir::Files);
    ASSERT_GE(names.size(), 8);
    ImportFuzzOptions options;
    options.truncations = 20;
    options.mutationRounds = 20;
    options.inflatedNumbers = 10;
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        forEachImportFuzzCopy(
            fixture(name),
            [&](const QByteArray& bytes) {
                std::unique_ptr<Shape> shape = importLimited(bytes);
                EXPECT_TRUE(bounded(shape.get()));
                if (shape) {
                    EXPECT_LE(static_cast<GroupShape*>(shape.get())->TotalShapeCount(), ImportLimits::reduced().maxShapes);
                }
            },
            options);
    }
}

} // namespace
