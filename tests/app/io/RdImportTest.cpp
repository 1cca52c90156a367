#include "app/io/TranslatorSetup.h"
#include "ImportedShapes.h"
#include "app/PreferencesFixture.h"

#include "cutsettings/LayerColorMatch.h"
#include "cutsettings/LayerTables.h"
#include "io/RdTranslator.h"
#include "shapes/GroupShape.h"
#include "shapes/path/PathShape.h"

#include <gtest/gtest.h>

namespace {

// The controller's scrambling under one variant: the inverse of the decoder.
QByteArray scrambled(const QByteArray& plain, quint8 magic = 0x88)
{
    QByteArray out(plain.size(), '\0');
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const auto b = quint8(plain[i]);
        const quint8 swapped = quint8((b & 0x7E) | (b >> 7) | ((b & 1) << 7));
        out[i] = char(quint8((swapped ^ magic) + 1));
    }
    return out;
}

// A job: the opening 0xD8 command, then the given commands.
QByteArray job(const QByteArray& commands)
{
    return QByteArray("\xD8\x00", 2) + commands;
}

QByteArray absolute(qint32 value)
{
    const auto v = quint32(value);
    QByteArray out;
    for (int shift : {28, 21, 14, 7, 0})
        out += char((v >> shift) & 0x7F);
    return out;
}

QByteArray relative(int value)
{
    const auto v = quint16(value) & 0x3FFF;
    QByteArray out;
    out += char(v >> 7);
    out += char(v & 0x7F);
    return out;
}

QByteArray moveTo(qint32 x, qint32 y) { return "\x88" + absolute(x) + absolute(y); }
QByteArray cutTo(qint32 x, qint32 y) { return "\xA8" + absolute(x) + absolute(y); }

class RdImportTest : public PreferencesFixture
{
protected:
    std::unique_ptr<Shape> import(const QByteArray& plainJob, quint8 magic = 0x88)
    {
        const QByteArray bytes = scrambled(plainJob, magic);
        RDTranslator translator;
        setUpAsTheProgram(translator);
        return std::unique_ptr<Shape>(translator.Import(bytes.constData(), bytes.size()));
    }
};

} // namespace

TEST_F(RdImportTest, MovesAndCutsBecomePaths)
{
    struct Case {
        const char* name;
        QByteArray commands;
        QList<QList<Point2>> paths;
    };
    const QList<Case> cases{
        {"cut at the start draws from the origin", cutTo(10000, 5000), {{{0, 0}, {10, 5}}}},
        {"two travels: the first path is dropped", moveTo(1000, 0) + moveTo(2000, 0) + cutTo(3000, 0),
         {{{2, 0}, {3, 0}}}},
        {"relative -1 and -8192", moveTo(10000, 10000) + "\xA9" + QByteArray("\x7F\x7F\x40\x00", 4),
         {{{10, 10}, {9.999f, 1.808f}}}},
        {"relative single axes", moveTo(0, 0) + "\xAA" + relative(500) + "\xAB" + relative(-250) + "\x8A" + relative(100)
                                     + "\xA9" + relative(100) + relative(100),
         {{{0, 0}, {0.5f, 0}, {0.5f, -0.25f}}, {{0.6f, -0.25f}, {0.7f, -0.15f}}}},
        {"absolute 0 0 7 80 32", moveTo(0, 0) + "\xA8" + QByteArray("\x00\x00\x07\x50\x20", 5) + absolute(0),
         {{{0, 0}, {124.96f, 0}}}},
        {"unknown commands are skipped with their parameters", moveTo(0, 0) + "\xC6\x01\x02\x03" + cutTo(1000, 0),
         {{{0, 0}, {1, 0}}}},
        {"a truncated coordinate reads 0", moveTo(1000, 1000) + "\xA8" + QByteArray("\x00\x00\x07", 3),
         {{{1, 1}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape> imported = import(job(c.commands));
        const QList<PathShape*> found = childPaths(imported.get());
        ASSERT_EQ(found.size(), c.paths.size());
        for (qsizetype i = 0; i < found.size(); ++i) {
            const QList<Point2> p = vertexPositions(found[i]);
            ASSERT_EQ(p.size(), c.paths[i].size()) << i;
            for (qsizetype k = 0; k < p.size(); ++k) {
                EXPECT_NEAR(p[k].x, c.paths[i][k].x, 1e-3f) << i << " " << k;
                EXPECT_NEAR(p[k].y, c.paths[i][k].y, 1e-3f) << i << " " << k;
            }
            EXPECT_EQ(found[i]->prims.size(), p.size() - 1);
        }
    }
}

TEST_F(RdImportTest, DeclaredLayerColoursChooseThePaletteLayer)
{
    const QByteArray red = QByteArray("\xCA\x06\x03", 3) + absolute(0x0000FF);
    const QByteArray selectLayer3("\xCA\x02\x03", 3);
    const QByteArray drawn = moveTo(0, 0) + cutTo(1000, 0);
    const int redLayer = nearestLayerColor(QColor(255, 0, 0), true, LayerColorTolerance::Strict);
    ASSERT_GE(redLayer, 0);
    for (quint8 magic : {quint8(0x88), quint8(0x38), quint8(0x11)}) {
        SCOPED_TRACE(int(magic));
        std::unique_ptr<Shape> coloured = import(job(red + selectLayer3 + drawn), magic);
        ASSERT_EQ(childPaths(coloured.get()).size(), 1);
        EXPECT_EQ(childPaths(coloured.get())[0]->cutSetting, layerSettingAt(redLayer, false));
    }
    // Without a colour for the layer, or when the layer is chosen only after the travel: layer 0.
    for (const QByteArray& commands : {selectLayer3 + drawn, red + drawn + selectLayer3 + cutTo(2000, 0)}) {
        std::unique_ptr<Shape> plain = import(job(commands));
        ASSERT_EQ(childPaths(plain.get()).size(), 1);
        EXPECT_EQ(childPaths(plain.get())[0]->cutSetting, layerSettingAt(0, false));
    }
}

TEST_F(RdImportTest, ManyRelativeMovesDoNotOverflow)
{
    // 40,000 steps of +8191 um: 327 m, beyond the 32-bit micrometre range.
    QByteArray commands = moveTo(0x7FFF0000, 0);
    for (int i = 0; i < 40000; ++i)
        commands += "\x8A" + relative(8191);
    commands += "\xAA" + relative(8191);
    std::unique_ptr<Shape> imported = import(job(commands));
    const QList<PathShape*> found = childPaths(imported.get());
    ASSERT_EQ(found.size(), 1);
    const double expected = (double(0x7FFF0000) + 40001.0 * 8191.0) / 1000.0;
    EXPECT_NEAR(found[0]->verts.at(found[0]->verts.size() - 1).vx, expected, expected * 1e-6);
}

TEST_F(RdImportTest, NothingCutGivesNull)
{
    for (const QByteArray& commands : {QByteArray(), moveTo(1, 1) + moveTo(2, 2), QByteArray("\xCA\x06\x01", 3)}) {
        EXPECT_EQ(import(job(commands)), nullptr);
    }
    RDTranslator translator;
    setUpAsTheProgram(translator);
    EXPECT_EQ(translator.Import("", 0), nullptr);
}
