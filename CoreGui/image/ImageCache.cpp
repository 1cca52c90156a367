#include "image/ImageCache.h"

#include <QCryptographicHash>

ImageCache::ImageCache() : anchor(std::make_shared<ImageCache*>(this)) {}

ImageCache::~ImageCache() = default;

QString ImageCache::HashImage(const QImage& image)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    const QString header = QString::number(image.width()) + QString::number(image.height())
        + QString::number(image.devicePixelRatio(), 'g', 6);
    md5.addData(header.toUtf8());
    const qsizetype rowBytes = (qsizetype(image.width()) * image.depth() + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        md5.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes));
    return QString::fromLatin1(md5.result().toHex());
}

QImage ImageCache::Add(const QImage& image, QString& hash, bool addReference)
{
    if (!imageSharingEnabled())
        return image;
    hash = HashImage(image);
    auto it = entries.find(hash);
    if (it == entries.end()) {
        entries.insert(hash, Entry{image, addReference ? 2 : 1});
        return image;
    }
    // The held image itself counts a use only for a new reference; an equal
    // copy is replaced by the held image, which gains the copy's use.
    if (it->image.cacheKey() != image.cacheKey() || addReference)
        ++it->uses;
    return it->image;
}

QImage ImageCache::Get(const QString& hash)
{
    auto it = entries.find(hash);
    if (it == entries.end())
        return QImage();
    ++it->uses;
    return it->image;
}

bool ImageCache::Release(const QString& hash)
{
    auto it = entries.find(hash);
    if (hash.isEmpty() || it == entries.end())
        return false;
    if (--it->uses <= 0)
        entries.erase(it);
    return true;
}

void ImageCache::Clear()
{
    entries.clear();
}

int ImageCache::useCount(const QString& hash) const
{
    const auto it = entries.constFind(hash);
    return it == entries.cend() ? 0 : it->uses;
}

void ImageCache::NumberForSave()
{
    writtenHashes.clear();
    saveIndex.clear();
    loadedHashes.clear();
    int n = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        saveIndex.insert(it.key(), QString::number(n++));
}

ImageCacheLink::ImageCacheLink(ImageCache* cache)
{
    if (cache)
        anchor = cache->anchor;
}

ImageCache* ImageCacheLink::get() const
{
    const auto a = anchor.lock();
    return a ? *a : nullptr;
}
