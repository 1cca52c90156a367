// The icon engine: which source each slot takes, the one-entry cache, the
// sizes it answers, its stream form, theme changes and the engine without data.
#include "plugins/iconthemer/IconThemerFixture.h"

#include "IconThemer.h"
#include "MessageCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>
#include <QPainter>
#include <QTemporaryDir>

using namespace iconfixture;

namespace {

class IconEngine : public ::testing::Test
{
protected:
    // The initial settings, taken at once.
    void SetUp() override
    {
        resetPluginSettings();
        IconThemer::iconTheme();
    }
    void TearDown() override { SetUp(); }
};

struct Add {
    QIcon::Mode mode;
    QIcon::State state;
    int side; // the pixmap's size tells which add became the default
};

QByteArray streamed(const IconThemer& engine, bool* written = nullptr)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    const bool ok = engine.write(out);
    if (written)
        *written = ok;
    return bytes;
}

} // namespace

TEST_F(IconEngine, TheLowestSlotHoldsTheDefaultAndNormalOnAlwaysTakesIt)
{
    struct Case {
        const char* name;
        std::vector<Add> adds;
        int defaultSide;
    };
    const Case cases[] = {
        {"the first add", {{QIcon::Normal, QIcon::Off, 10}}, 10},
        {"a lower slot replaces it", {{QIcon::Normal, QIcon::Off, 10}, {QIcon::Disabled, QIcon::On, 20}}, 20},
        {"a higher slot does not", {{QIcon::Disabled, QIcon::On, 10}, {QIcon::Selected, QIcon::On, 20}}, 10},
        {"its own slot does not", {{QIcon::Disabled, QIcon::On, 10}, {QIcon::Disabled, QIcon::On, 20}}, 10},
        {"Normal On replaces Normal On", {{QIcon::Normal, QIcon::On, 10}, {QIcon::Normal, QIcon::On, 20}}, 20},
        {"Normal On replaces any", {{QIcon::Selected, QIcon::Off, 10}, {QIcon::Normal, QIcon::On, 20}}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconThemer engine;
        for (const Add& add : c.adds)
            engine.addPixmap(filled(QSize(add.side, add.side), 0xFF000000), add.mode, add.state);
        // Active Off is never added to: it measures the default.
        EXPECT_EQ(engine.actualSize(QSize(100, 100), QIcon::Active, QIcon::Off), QSize(c.defaultSide, c.defaultSide));
        EXPECT_FALSE(engine.isNull());
    }
}

TEST_F(IconEngine, AnUnaddedSlotRecoloursTheClosestSource)
{
    publish(sampleTheme());
    const QRgb black = 0xFF000000;   // Foreground
    const QRgb warning = 0xFFDB9B11; // Warning
    struct Case {
        const char* name;
        std::vector<std::pair<QIcon::State, QRgb>> normalAdds; // Normal mode
        QIcon::State requested;
        int role; // whose Disabled colour the result takes
    };
    const Case cases[] = {
        {"only Normal Off: the default for the other state", {{QIcon::Off, black}}, QIcon::On, IconColorForeground},
        {"the Normal source of the requested state", {{QIcon::On, black}, {QIcon::Off, warning}}, QIcon::Off,
         IconColorWarning},
        {"the default for the default's state", {{QIcon::On, black}, {QIcon::Off, warning}}, QIcon::On,
         IconColorForeground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconThemer engine;
        for (const auto& [state, color] : c.normalAdds)
            engine.addPixmap(filled(QSize(16, 16), color), QIcon::Normal, state);
        EXPECT_EQ(centrePixel(engine.pixmap(QSize(16, 16), QIcon::Disabled, c.requested)),
                  sampleColor(c.role, QIcon::Disabled).rgba());
    }
}

TEST_F(IconEngine, AFileAddedForNormalOffIsTheDefaultOfEveryMode)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("artwork.png"));
    ASSERT_TRUE(referenceArtwork().save(file));
    publish(sampleTheme());
    IconThemer engine;
    engine.addFile(file, QSize(), QIcon::Normal, QIcon::Off);
    const QPixmap disabled = engine.pixmap(QSize(artworkSide, artworkSide), QIcon::Disabled, QIcon::On);
    EXPECT_EQ(bandPixel(disabled.toImage(), 0), sampleColor(IconColorForeground, QIcon::Disabled).rgba());
    EXPECT_EQ(bandPixel(disabled.toImage(), 2), sampleColor(IconColorWarning, QIcon::Disabled).rgba());
}

TEST_F(IconEngine, AnIdenticalRequestIsAnsweredFromTheCache)
{
    qApp->setProperty(debugProperty, true);
    publish(sampleTheme());
    struct Request {
        QSize size;
        QIcon::Mode mode;
        QIcon::State state;
        qreal scale;
    };
    const Request first{QSize(16, 16), QIcon::Normal, QIcon::Off, 1.0};
    struct Case {
        const char* name;
        Request second;
        bool newTheme;
        bool cached;
    };
    const Case cases[] = {
        {"identical", first, false, true},
        {"another scale", {first.size, first.mode, first.state, 2.0}, false, false},
        {"another size", {QSize(17, 17), first.mode, first.state, 1.0}, false, false},
        {"another mode", {first.size, QIcon::Active, first.state, 1.0}, false, false},
        {"another state", {first.size, first.mode, QIcon::On, 1.0}, false, false},
        {"another theme", first, true, false},
    };
    int variant = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IconThemer engine;
        engine.addPixmap(filled(QSize(64, 64), 0xFF000000), QIcon::Normal, QIcon::Off);
        const QPixmap one = engine.scaledPixmap(first.size, first.mode, first.state, first.scale);
        if (c.newTheme)
            publish(sampleTheme(++variant));
        MessageCapture messages;
        const QPixmap two = engine.scaledPixmap(c.second.size, c.second.mode, c.second.state, c.second.scale);
        EXPECT_EQ(messages.messages().contains(QStringLiteral("plugin Icon Engine - Returning Cached Icon")), c.cached);
        EXPECT_EQ(two.cacheKey() == one.cacheKey(), c.cached);
    }
}

TEST_F(IconEngine, SizesAreTruncatedDevicePixelsWithTheAspectKept)
{
    struct Case {
        QSize source;
        QSize requested;
        qreal scale;
        QSize result;
    };
    const Case cases[] = {
        {QSize(64, 64), QSize(16, 16), 2.0, QSize(32, 32)},
        {QSize(32, 32), QSize(16, 16), 2.0, QSize(32, 32)},
        {QSize(64, 64), QSize(16, 16), 1.3, QSize(20, 20)}, // 20.8
        {QSize(64, 64), QSize(15, 15), 1.5, QSize(22, 22)}, // 22.5
        {QSize(64, 32), QSize(16, 16), 1.0, QSize(16, 8)},
    };
    publish(IconTheme()); // the default theme: Normal icons keep their pixels
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width() << "x" << c.source.height() << " at " << c.scale);
        IconThemer engine;
        const QPixmap source = filled(c.source, 0xFF000000);
        engine.addPixmap(source, QIcon::Normal, QIcon::Off);
        const QPixmap result = engine.scaledPixmap(c.requested, QIcon::Normal, QIcon::Off, c.scale);
        EXPECT_EQ(result.size(), c.result);
        // A source of the target size is handed back as it is.
        EXPECT_EQ(result.cacheKey() == source.cacheKey(), c.source == c.result);
    }
    IconThemer wide;
    wide.addPixmap(filled(QSize(64, 32), 0xFF000000), QIcon::Normal, QIcon::Off);
    EXPECT_EQ(wide.actualSize(QSize(16, 16), QIcon::Normal, QIcon::Off), QSize(16, 8));
    EXPECT_EQ(wide.actualSize(QSize(100, 100), QIcon::Normal, QIcon::Off), QSize(64, 32));
}

TEST_F(IconEngine, WriteThenReadGivesTheSameSlots)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("artwork.png"));
    ASSERT_TRUE(referenceArtwork().save(file));
    publish(sampleTheme());
    IconThemer engine;
    engine.setRecolorEnabled(false);
    engine.addFile(file, QSize(), QIcon::Normal, QIcon::Off);
    engine.addPixmap(filled(QSize(8, 8), 0xFFDB9B11), QIcon::Disabled, QIcon::On);
    engine.addPixmap(filled(QSize(12, 6), 0xFF00E1FF), QIcon::Selected, QIcon::Off);
    bool written = false;
    const QByteArray bytes = streamed(engine, &written);
    ASSERT_TRUE(written);

    // The file is read again from disk: what it holds now is what the copy shows.
    ASSERT_TRUE(filled(QSize(20, 20), 0xFFFF0000).save(file));
    IconThemer copy;
    QDataStream in(bytes);
    ASSERT_TRUE(copy.read(in));
    EXPECT_FALSE(copy.isRecolorEnabled());
    EXPECT_EQ(streamed(copy), bytes); // slots, order, file name, pixmaps and default alike
    EXPECT_EQ(copy.actualSize(QSize(100, 100), QIcon::Normal, QIcon::Off), QSize(20, 20));
    EXPECT_EQ(centrePixel(copy.pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off)), 0xFFFF0000u);
    EXPECT_EQ(centrePixel(copy.pixmap(QSize(8, 8), QIcon::Disabled, QIcon::On)), 0xFFDB9B11u);
    EXPECT_EQ(copy.actualSize(QSize(100, 100), QIcon::Selected, QIcon::Off), QSize(12, 6));

    IconThemer empty;
    streamed(empty, &written);
    EXPECT_FALSE(written);
}

TEST_F(IconEngine, ReadRefusesBadStreams)
{
    struct Entry {
        qint32 mode;
        qint32 state;
        qint32 kind;
        bool emptyName;
    };
    struct Case {
        const char* name;
        qint32 count;
        std::vector<Entry> entries;
        bool added; // the good entry before the bad one stays
    };
    const Case cases[] = {
        {"count 0", 0, {{0, 1, 0, false}}, false},
        {"count 9", 9, {{0, 1, 0, false}}, false},
        {"mode 4", 2, {{0, 1, 0, false}, {4, 1, 0, false}}, true},
        {"state 2", 2, {{0, 1, 0, false}, {1, 2, 0, false}}, true},
        {"kind 2", 2, {{0, 1, 0, false}, {1, 1, 2, false}}, true},
        {"empty file name", 2, {{0, 1, 0, false}, {1, 1, 1, true}}, true},
        {"no pixmap", 2, {{0, 1, 0, false}}, true}, // the stream ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << c.count << true << qint32(0) << qint32(1);
        for (const Entry& entry : c.entries) {
            out << entry.mode << entry.state << entry.kind;
            if (entry.kind == 1)
                out << (entry.emptyName ? QString() : QStringLiteral("x.png"));
            else
                out << filled(QSize(4, 4), 0xFF000000);
        }
        IconThemer engine;
        QDataStream in(bytes);
        EXPECT_FALSE(engine.read(in));
        EXPECT_EQ(engine.isNull(), !c.added);
    }
}

TEST_F(IconEngine, WithoutDataItPaintsOpaqueRed)
{
    IconThemer engine;
    EXPECT_TRUE(engine.isNull());
    bool hookAnswer = false;
    engine.virtual_hook(QIconEngine::IsNullHook, &hookAnswer);
    EXPECT_TRUE(hookAnswer);
    EXPECT_EQ(engine.actualSize(QSize(24, 24), QIcon::Normal, QIcon::On), QSize(24, 24));
    const QPixmap missing = engine.scaledPixmap(QSize(24, 24), QIcon::Normal, QIcon::On, 2.0);
    EXPECT_EQ(missing.size(), QSize(24, 24));
    EXPECT_EQ(missing.toImage().pixel(23, 23), 0xFFFF0000u);

    QImage canvas(10, 10, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        engine.paint(&painter, QRect(2, 2, 6, 6), QIcon::Normal, QIcon::On);
    }
    EXPECT_EQ(canvas.pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.pixel(0, 0), 0u);
    engine.paint(nullptr, QRect(0, 0, 6, 6), QIcon::Normal, QIcon::On); // draws nothing, and does not crash

    engine.addFile(QStringLiteral("/nonexistent/icon.png"), QSize(), QIcon::Normal, QIcon::Off);
    EXPECT_TRUE(engine.isNull());
}

TEST_F(IconEngine, ANewThemeHashRecoloursEveryEngineOnceAtItsNextRequest)
{
    publish(sampleTheme(1));
    std::vector<std::unique_ptr<IconThemer>> engines;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        auto engine = std::make_unique<IconThemer>();
        engine->addPixmap(filled(QSize(16, 16), 0xFF000000), mode, QIcon::Off);
        EXPECT_EQ(centrePixel(engine->pixmap(QSize(16, 16), mode, QIcon::Off)),
                  sampleColor(IconColorForeground, mode, 1).rgba());
        engines.push_back(std::move(engine));
    }
    const auto keys = [&] {
        std::vector<qint64> list;
        for (size_t i = 0; i < engines.size(); ++i)
            list.push_back(engines[i]->pixmap(QSize(16, 16), QIcon::Mode(i), QIcon::Off).cacheKey());
        return list;
    };
    const std::vector<qint64> before = keys();

    publish(sampleTheme(1)); // the same hash again
    EXPECT_EQ(keys(), before);

    publish(sampleTheme(2));
    for (size_t i = 0; i < engines.size(); ++i)
        EXPECT_EQ(centrePixel(engines[i]->pixmap(QSize(16, 16), QIcon::Mode(i), QIcon::Off)),
                  sampleColor(IconColorForeground, QIcon::Mode(i), 2).rgba());
    const std::vector<qint64> after = keys();
    for (size_t i = 0; i < engines.size(); ++i)
        EXPECT_NE(after[i], before[i]);
    EXPECT_EQ(keys(), after); // and only once
}

TEST_F(IconEngine, AnUnconvertibleThemePropertyIsIgnored)
{
    publish(sampleTheme(3));
    IconThemer engine;
    engine.addPixmap(filled(QSize(16, 16), 0xFF000000), QIcon::Normal, QIcon::Off);
    qApp->setProperty(iconThemeProperty, QStringLiteral("not a theme"));
    qApp->setProperty(iconThemeHashProperty, QVariant::fromValue(quint64(12345)));
    EXPECT_EQ(centrePixel(engine.pixmap(QSize(16, 16), QIcon::Normal, QIcon::Off)),
              sampleColor(IconColorForeground, QIcon::Normal, 3).rgba());
}

TEST_F(IconEngine, CloneCopiesSlotsAndFlag)
{
    publish(sampleTheme());
    IconThemer engine;
    engine.setRecolorEnabled(false);
    engine.addPixmap(filled(QSize(16, 16), 0xFF000000), QIcon::Active, QIcon::On);
    std::unique_ptr<QIconEngine> copy(engine.clone());
    EXPECT_EQ(copy->key(), QStringLiteral("IconThemerPlugin"));
    EXPECT_EQ(streamed(static_cast<IconThemer&>(*copy)), streamed(engine));
    EXPECT_EQ(centrePixel(copy->pixmap(QSize(16, 16), QIcon::Active, QIcon::On)), 0xFF000000u);
}
