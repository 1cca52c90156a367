#include "shapes/text/ShxFont.h"

#include "MessageCapture.h"
#include "shapes/path/PathShape.h"
#include "CoreGui/shapes/text/ShxFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
using namespace shxfix;

std::unique_ptr<PathShape> draw(ShxFont& font, const QString& text)
{
    return std::unique_ptr<PathShape>(font.textToPath(text));
}
} // namespace

TEST(ShxFont, ShapesFileLoadsAndMeasures)
{
    ShxFont font;
    ASSERT_TRUE(font.load(shapesFile()));
    EXPECT_EQ(font.fontName, "TEST");
    EXPECT_EQ(font.glyphs[0].bytes, bytes({10, 3, 0, 0}));
    EXPECT_EQ(font.glyphs[1].name, "X");
    EXPECT_EQ(font.glyphs[1].bytes.size(), glyphDefs()[0].body.size() - 2);
    EXPECT_FLOAT_EQ(font.capHeight, 10);
    EXPECT_FLOAT_EQ(font.descent, 3);
    EXPECT_FLOAT_EQ(font.xWidth, 4);

    ShxFont v11;
    EXPECT_TRUE(v11.load(shapesFile("AutoCAD-86 shapes 1.1")));
    EXPECT_FALSE(ShxFont().load(shapesFile().left(20)));
    EXPECT_FALSE(ShxFont().load(shapesFile("AutoCAD-86 shapes 2.0")));
}

TEST(ShxFont, WidthsScaleAndSpacing)
{
    ShxFont font;
    ASSERT_TRUE(font.load(shapesFile()));
    font.setHeight(0); // ignored
    EXPECT_EQ(font.scale, 1.0f);
    font.setHeight(5);
    EXPECT_FLOAT_EQ(font.scale, 0.5f);
    font.setLetterSpacing(2);
    EXPECT_FLOAT_EQ(font.textWidth(QStringLiteral("AB")), (4 + 6) * 0.5f + 4);
    EXPECT_FLOAT_EQ(font.textWidth(QStringLiteral("A?B")), font.textWidth(QStringLiteral("AB"))); // no gap
    EXPECT_FLOAT_EQ(font.charWidth(u'B'), 3);
    EXPECT_EQ(font.charWidth(u'?'), 0);

    font.setHeight(10);
    font.setLetterSpacing(0);
    font.setItalic(true);
    const Rect2 slanted = draw(font, QStringLiteral("X"))->Bounds();
    EXPECT_NEAR(slanted.w, 4 + 3, 1e-4); // 0.3 of the height added at the top
}

TEST(ShxFont, GlyphCommands)
{
    ShxFont font;
    ASSERT_TRUE(font.load(shapesFile()));
    // Code 14 skips the whole move run; only the two lines are drawn.
    const Rect2 b = draw(font, QStringLiteral("B"))->Bounds();
    EXPECT_FLOAT_EQ(b.w, 6);
    EXPECT_FLOAT_EQ(b.h, 0);
    // A full circle ends where it starts and is drawn all the same.
    const auto circle = draw(font, QStringLiteral("O"));
    EXPECT_EQ(circle->prims.size(), 4);
    EXPECT_NEAR(circle->Bounds().w, 4, 1e-3);
    EXPECT_NEAR(circle->Bounds().y, -2, 1e-3);
    // A glyph that refers to itself stops at the nesting limit: each level
    // draws its line of 1.
    EXPECT_EQ(draw(font, QStringLiteral("R"))->prims.size(), ShxFont::maxSubshapeDepth);
    EXPECT_NEAR(font.charWidth(u'R'), ShxFont::maxSubshapeDepth, 1e-4);
}

TEST(ShxFont, CutShortFilesAreRefused)
{
    MessageCapture log;
    ShxFont font;
    EXPECT_FALSE(font.load(shapesFile().chopped(3)));
    EXPECT_TRUE(log.messages().join('\n').contains("--Error: Font file corrupt (incomplete data at character 6 )"))
        << qPrintable(log.messages().join('\n'));
    EXPECT_FALSE(ShxFont().load(QByteArray("AutoCAD-86 shapes 1.0\r\n\x1a\0\0\0\0\xff\xff", 30)));
}

TEST(ShxFont, BigAndUnicodeFonts)
{
    const QByteArray x = glyphDefs()[0].body;
    // Big font: no ranges, an index of the information entry, an empty slot and X.
    QByteArray big = QByteArray("AutoCAD-86 bigfont 1.0\r\n\x1a", 25) + u16(3) + u16(0) + u16(0);
    const int indexStart = int(big.size());
    const int dataStart = indexStart + 3 * 8;
    const QByteArray info = QByteArray("BIG", 4) + bytes({10, 3, 0, 0});
    big += u16(0) + u16(int(info.size())) + u32(quint32(dataStart));
    big += u16(0) + u16(0) + u32(0);
    big += u16('X') + u16(int(x.size())) + u32(quint32(dataStart + info.size()));
    big += info + x;
    ShxFont bigFont;
    ASSERT_TRUE(bigFont.load(big));
    EXPECT_TRUE(bigFont.fontName.isEmpty());
    EXPECT_FLOAT_EQ(bigFont.capHeight, 10);
    EXPECT_EQ(bigFont.glyphs[0].name, "BIG");

    QByteArray uni = QByteArray("AutoCAD-86 unifont 1.0\r\n\x1a", 25) + u32(2) + u16(12) + QByteArray("UNI", 4)
        + bytes({10, 3, 0, 0, 0, 0}) + u16('X') + u16(int(x.size())) + x;
    ShxFont uniFont;
    ASSERT_TRUE(uniFont.load(uni));
    EXPECT_EQ(uniFont.fontName, "UNI");
    EXPECT_FLOAT_EQ(uniFont.xWidth, 4);
    EXPECT_FALSE(ShxFont().load(uni.left(25) + u32(70000)));
}

TEST(ShxFont, LibraryKeepsLoadableFontsByBaseName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
    auto write = [&](const QString& name, const QByteArray& data) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("a/simplex.SHX", shapesFile());
    write("b/simplex.shx", shapesFile());
    write("b/noX.shx", shapesFile("AutoCAD-86 shapes 1.0", {glyphDefs()[2]})); // nothing to measure
    write("b/readme.txt", shapesFile());

    ShxFontLibrary library;
    library.scanFolders({dir.path()});
    ASSERT_EQ(library.entries.size(), 2);
    EXPECT_EQ(library.entries[0].path, dir.filePath("a/simplex.SHX"));
    EXPECT_EQ(library.entries[1].path, dir.filePath("b/simplex.shx"));
    EXPECT_EQ(library.byBaseName.value("simplex"), 1);
    EXPECT_EQ(library.entries[0].fontName, "TEST");
    EXPECT_FLOAT_EQ(library.entries[0].lineHeight, 13);
    library.clear();
    EXPECT_TRUE(library.entries.isEmpty());
}

TEST(ShxFont, WorkIsBoundedPerCharacterAndPerFile)
{
    // "R" refers to itself 100 times: without a bound a character would run
    // 100^16 commands. Each character stops after its budget, so a text of
    // them gives at most that many segments a character.
    QList<Def> defs = glyphDefs();
    QByteArray selfReferences = QByteArray("R", 2);
    for (int i = 0; i < 100; ++i)
        selfReferences += bytes({7, 'R', 0x10});
    defs.append({'R', selfReferences + bytes({0})});
    ShxFont font;
    ASSERT_TRUE(font.load(shapesFile("AutoCAD-86 shapes 1.0", defs)));
    const auto path = draw(font, "RR");
    EXPECT_GT(path->prims.size(), 0);
    EXPECT_LE(path->prims.size(), 2 * ShxFont::maxCommandsPerCharacter);

    // A big font whose index points every glyph at the same 60,000 bytes:
    // 2000 of them would hold 120 MB, refused once the glyphs together exceed
    // the file limit; 10 of them load.
    const auto bigFont = [](int entries) {
        QByteArray big = QByteArray("AutoCAD-86 bigfont 1.0\r\n\x1a", 25) + u16(entries) + u16(0) + u16(0);
        const quint32 dataStart = quint32(big.size() + entries * 8);
        for (int i = 0; i < entries; ++i)
            big += u16(i == 0 ? 0 : 0x100 + i) + u16(60000) + u32(dataStart);
        return big + QByteArray(60000, '\x11');
    };
    EXPECT_TRUE(ShxFont().load(bigFont(10)));
    EXPECT_FALSE(ShxFont().load(bigFont(2000)));
}

TEST(ShxFont, OnlyRegularFilesAreRead)
{
    ShxFont font;
    EXPECT_FALSE(font.loadFile("/dev/zero"));
    QTemporaryDir dir;
    EXPECT_FALSE(font.loadFile(dir.path()));
}
