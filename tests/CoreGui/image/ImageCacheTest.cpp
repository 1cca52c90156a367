#include "image/ImageCache.h"
#include "CoreGui/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

namespace {

QImage sample(int shade)
{
    return imagefix::grey(5, 3, [shade](int x, int y) { return (x * 31 + y * 7 + shade) & 0xFF; });
}

} // namespace

TEST(ImageCacheTest, HashFollowsPixelsNotResolutionOrPadding)
{
    const QString h = ImageCache::HashImage(sample(0));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(h).hasMatch()) << h.toStdString();

    QImage otherResolution = sample(0);
    otherResolution.setDotsPerMeterX(11811);
    EXPECT_EQ(ImageCache::HashImage(otherResolution), h);
    EXPECT_NE(ImageCache::HashImage(sample(1)), h);

    // Width 5 leaves padding at the end of each scan line: it must not count.
    QImage padded = sample(0);
    padded.scanLine(1)[6] = 0xAB;
    EXPECT_EQ(ImageCache::HashImage(padded), h);

    // Both bytes of 16-bit pixels count: images differing only in their right halves differ.
    QImage a(4, 2, QImage::Format_Grayscale16);
    a.fill(0);
    QImage b = a.copy();
    reinterpret_cast<quint16*>(b.scanLine(1))[3] = 0x0100;
    EXPECT_NE(ImageCache::HashImage(a), ImageCache::HashImage(b));
}

TEST(ImageCacheTest, EqualImagesAreStoredOnceAndCountedPerUse)
{
    ImageCache cache;
    QString h1, h2, h3;
    const QImage first = cache.Add(sample(0), h1, false);
    const QImage second = cache.Add(sample(0), h2, false); // an equal copy
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(second.cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.useCount(h1), 2);
    EXPECT_EQ(cache.size(), 1);

    // The held image itself gains a use only as a new reference.
    cache.Add(first, h3, false);
    EXPECT_EQ(cache.useCount(h1), 2);
    cache.Add(first, h3, true);
    EXPECT_EQ(cache.useCount(h1), 3);

    EXPECT_EQ(cache.Get(h1).cacheKey(), first.cacheKey());
    EXPECT_EQ(cache.useCount(h1), 4);
    EXPECT_TRUE(cache.Get("0123456789abcdef0123456789abcdef").isNull());

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(cache.Release(h1));
    EXPECT_TRUE(cache.contains(h1));
    EXPECT_TRUE(cache.Release(h1));
    EXPECT_FALSE(cache.contains(h1));
    EXPECT_FALSE(cache.Release(h1));
    EXPECT_FALSE(cache.Release(QString()));
}

TEST(ImageCacheTest, SharingSwitchOffLeavesImagesOut)
{
    ImageCache cache;
    setImageSharingEnabled(false);
    QString hash = "untouched";
    const QImage image = sample(0);
    EXPECT_EQ(cache.Add(image, hash, true).cacheKey(), image.cacheKey());
    setImageSharingEnabled(true);
    EXPECT_EQ(hash, "untouched");
    EXPECT_EQ(cache.size(), 0);
}

TEST(ImageCacheTest, NumbersImagesInHashOrderForSave)
{
    ImageCache cache;
    QStringList hashes;
    for (int i = 0; i < 3; ++i) {
        QString h;
        cache.Add(sample(i), h, false);
        hashes << h;
    }
    cache.MarkWritten(hashes[0]);
    cache.setLoadedHash("stored", hashes[1]);
    cache.NumberForSave();
    EXPECT_FALSE(cache.IsWritten(hashes[0]));
    EXPECT_TRUE(cache.loadedHash("stored").isEmpty());
    hashes.sort();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cache.SaveNumber(hashes[i]), QString::number(i));

    cache.MarkWritten(hashes[2]);
    cache.Clear();
    EXPECT_EQ(cache.size(), 0);
    EXPECT_TRUE(cache.IsWritten(hashes[2])); // the save bookkeeping stays
}

TEST(ImageCacheTest, LinkForgetsACacheThatIsGone)
{
    auto cache = std::make_unique<ImageCache>();
    const ImageCacheLink link(cache.get());
    EXPECT_EQ(link.get(), cache.get());
    cache.reset();
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(ImageCacheLink().get(), nullptr);
}
