#include "layers/PaletteFile.h"

#include "cutsettings/LayerTables.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QList<QColor> defaults()
{
    QList<QColor> colors;
    for (int i = 0; i < layerPaletteSize; ++i)
        colors.append(defaultLayerColor(i));
    return colors;
}

TEST(PaletteFileTest, ReadsHexadecimalTextsAndIgnoresTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palette.json"));
    const QList<QColor> before = defaults();
    const struct {
        const char* name;
        QByteArray json;
        int changedSlot; // -1: nothing changes
        QColor expected;
    } cases[] = {
        {"third entry green", R"(["", 1, "00ff00"])", 2, QColor(0, 255, 0)},
        {"number sign", R"(["", 1, "#00ff00"])", -1, {}},
        {"alpha forced", R"(["800000ff"])", 0, QColor(0, 0, 255)},
        {"not text", R"([65280])", -1, {}},
        {"not an array", R"({"0": "00ff00"})", -1, {}},
        {"broken", R"(["00ff00")", -1, {}},
    };
    for (const auto& c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.json);
        file.close();
        QList<QColor> expected = before;
        if (c.changedSlot >= 0)
            expected[c.changedSlot] = c.expected;
        EXPECT_EQ(readPaletteFile(path, before), expected) << c.name;
    }
}

TEST(PaletteFileTest, ThirtyThreeEntriesAreIgnoredWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palette.json"));
    QJsonArray entries;
    for (int i = 0; i < 33; ++i)
        entries.append(QStringLiteral("00ff00"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(entries).toJson());
    file.close();
    EXPECT_EQ(readPaletteFile(path, defaults()), defaults());
    entries.removeLast();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(entries).toJson());
    file.close();
    EXPECT_EQ(readPaletteFile(path, defaults()).last(), QColor(0, 255, 0)) << "32 entries are read";
}

TEST(PaletteFileTest, MissingFileKeepsTheColours)
{
    EXPECT_EQ(readPaletteFile(QStringLiteral("/nonexistent/palette.json"), defaults()), defaults());
}

} // namespace
