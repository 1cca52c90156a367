#include "app/io/TranslatorSetup.h"
#include "ArtExportFixture.h"
#include "TestPaths.h"

#include "io/AITranslator.h"

#include "document/ProjectDocument.h"
#include "shapes/BitmapShape.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStandardPaths>

// Illustrator export: the PostScript lines of each shape, the bounding-box
// comments, and the file run by Ghostscript's bbox device under a small
// prolog that gives the Illustrator operators their PostScript meaning.

namespace {

// The Illustrator 5 procedure sets and operators the export uses, as plain
// PostScript drawing (tests/data/export/ai5-prolog.ps).
const QString kProlog = testpaths::testData(QStringLiteral("export/ai5-prolog.ps"));

QStringList linesOf(const QByteArray& text)
{
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The lines between the graphics state and the end of the layer.
QStringList pathLines(const QByteArray& ai)
{
    const QStringList lines = linesOf(ai);
    const qsizetype first = lines.indexOf(QStringLiteral("0 J 0 j 1 w 10 M []0 d")) + 1;
    const qsizetype last = lines.indexOf(QStringLiteral("LB"));
    return first > 0 && last >= first ? lines.mid(first, last - first) : QStringList();
}

QString commentValue(const QByteArray& ai, const QString& name)
{
    for (const QString& line : linesOf(ai)) {
        if (line.startsWith(name))
            return line.mid(name.size());
    }
    return {};
}

} // namespace

class AiExport : public ArtExportFixture
{
protected:
    QByteArray exportAi(const QList<Shape*>& shapes)
    {
        AITranslator translator;
        setUpAsTheProgram(translator);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(translator.Export(shapes, &buffer));
        return buffer.data();
    }
};

TEST_F(AiExport, PathsBecomeMovesLinesCurvesAndStrokes)
{
    layerColorAt(2)->color = Qt::red;
    struct Case {
        const char* name;
        Shape* shape;
        QStringList lines;
    };
    auto twoSquares = [this] {
        PathShape* p = linePath(pathfix::square(0, 0, 10), true, -1);
        const auto second = pathfix::polyline(pathfix::square(20, 0, 10), true);
        p->AppendPath(*second);
        return p;
    };
    const std::vector<Case> cases{
        {"red closed square", linePath(pathfix::square(0, 0, 10), true, 2),
         {"0 1 1 0 K", "0 0 m", "28.346457 0 L", "28.346457 28.346457 L", "0 28.346457 L", "0 0 L", "s"}},
        {"open line without layer", linePath({{0, 0}, {10, 0}, {10, 10}}, false, -1),
         {"0 0 m", "28.346457 0 L", "28.346457 28.346457 L", "S"}},
        {"Bezier", bezierPath({0, 0}, {0, 10}, {10, 10}, {10, 0}, -1),
         {"0 0 m", "0 28.346457 28.346457 28.346457 28.346457 0 C", "S"}},
        {"two closed subpaths", twoSquares(),
         {"0 0 m", "28.346457 0 L", "28.346457 28.346457 L", "0 28.346457 L", "0 0 L", "s", "56.692915 0 m",
          "85.039372 0 L", "85.039372 28.346457 L", "56.692915 28.346457 L", "56.692915 0 L", "s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pathLines(exportAi({c.shape})), c.lines);
    }
}

TEST_F(AiExport, HeaderTrailerAndBoundingBoxes)
{
    Shape* square = linePath(pathfix::square(10, 20, 10), true, 2);
    const QByteArray ai = exportAi({square});
    const QStringList lines = linesOf(ai);
    EXPECT_EQ(lines.first(), "%!PS-Adobe-3.0");
    EXPECT_EQ(lines.last(), "%%EOF");
    EXPECT_EQ(commentValue(ai, "%%BoundingBox: "), "28 56 57 86");
    EXPECT_EQ(commentValue(ai, "%%HiResBoundingBox: "), "28.3465 56.6929 56.6929 85.0394");
    EXPECT_TRUE(lines.contains("1 1 1 1 0 0 0 0 0 0 Lb"));
    EXPECT_TRUE(lines.contains("(Layer 1) Ln"));

    // A device that mirrors X negates every X; the boxes enclose the negated values.
    prefs->setMirror(true, false);
    const QByteArray mirrored = exportAi({square});
    EXPECT_EQ(commentValue(mirrored, "%%BoundingBox: "), "-57 56 -28 86");
    EXPECT_EQ(pathLines(mirrored).at(1), "-28.346457 56.692915 m");

    // Bitmaps give no path, but the file is whole.
    auto bitmap = std::make_unique<BitmapShape>();
    bitmap->halfWidth = bitmap->halfHeight = 5;
    const QByteArray images = exportAi({keep(std::move(bitmap), 1)});
    EXPECT_TRUE(pathLines(images).isEmpty());
    EXPECT_TRUE(linesOf(images).contains("0 J 0 j 1 w 10 M []0 d"));
    EXPECT_TRUE(images.endsWith("%%EOF\n"));

    AITranslator translator;
    setUpAsTheProgram(translator);
    QBuffer empty;
    empty.open(QIODevice::WriteOnly);
    EXPECT_FALSE(translator.Export({}, &empty));
    EXPECT_TRUE(empty.data().isEmpty());
}

TEST_F(AiExport, AFileNameWithALineBreakStaysInItsComment)
{
    ProjectDocument document;
    document.fileName = QStringLiteral("/tmp/plate\nshowpage quit\r\n.qvpj");
    setCurrentDocument(&document);
    const QByteArray ai = exportAi({linePath(pathfix::square(0, 0, 10), true, 2)});
    setCurrentDocument(nullptr);
    const QStringList titles = linesOf(ai).filter(QRegularExpression("^%%Title:"));
    EXPECT_EQ(titles, QStringList{"%%Title: plateshowpage quit.qvpj"});
    EXPECT_FALSE(linesOf(ai).contains("showpage quit"));
}

TEST_F(AiExport, GhostscriptDrawsItInsideTheHiResBoundingBox)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
        GTEST_FAIL() << "gs is missing (scripts/install-deps installs ghostscript)";
    const QList<Shape*> shapes{linePath(pathfix::square(10, 20, 30), true, 2),
                               bezierPath({50, 20}, {50, 60}, {90, 60}, {90, 20}, 1),
                               ellipse({40, 80}, {15, 10}, 2)};
    AITranslator translator;
    setUpAsTheProgram(translator);
    const QString file = exportFile(translator, shapes, QStringLiteral("drawing.ai"));
    ASSERT_FALSE(file.isEmpty());
    QProcess gs;
    gs.start(QStringLiteral("gs"), {QStringLiteral("-dSAFER"), QStringLiteral("-dBATCH"), QStringLiteral("-dNOPAUSE"),
                                    QStringLiteral("-q"), QStringLiteral("-sDEVICE=bbox"), kProlog, file});
    ASSERT_TRUE(gs.waitForFinished(120000));
    const QString report = QString::fromUtf8(gs.readAllStandardError() + gs.readAllStandardOutput());
    EXPECT_EQ(gs.exitCode(), 0) << report.toStdString();
    const QRegularExpressionMatch drawn = QRegularExpression("%%HiResBoundingBox: (\\S+) (\\S+) (\\S+) (\\S+)").match(report);
    ASSERT_TRUE(drawn.hasMatch()) << report.toStdString();
    const QStringList declared = commentValue(readFile(file), "%%HiResBoundingBox: ").split(' ');
    ASSERT_EQ(declared.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(drawn.captured(i + 1).toDouble(), declared[i].toDouble(), 1.0) << i;
}
