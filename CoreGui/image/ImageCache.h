#pragma once

#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

// A document's store of decoded source images in which every distinct image is
// kept once, keyed by a content hash (32 lowercase hex digits), with a count of
// the image shapes that use it. Images are held by value (QImage shares its
// pixels), so a shape and the cache never own the same pointer.
//
// Beside the images it keeps what the project writer and reader need: the
// numbering of the images for a save, the hashes already written, and the
// hashes stored in a file being read mapped to those computed on loading.
// GUI thread only.
class ImageCache
{
public:
    ImageCache();
    ~ImageCache();
    // Shapes link to a cache by address.
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // MD5 over the width, height and device pixel ratio as text, then each
    // row's pixel bytes without the scan-line padding: the hash follows pixel
    // size and content, not resolution or file encoding.
    static QString HashImage(const QImage& image);

    // Enters an image and returns the one the caller is to use: an equal image
    // already held (counting one more use), or the given one. A new image
    // starts with one use; addReference counts one more when the given image
    // is the held one (a clone taking the same image). With image sharing off
    // the image comes back unchanged and hash is not touched.
    QImage Add(const QImage& image, QString& hash, bool addReference);
    // The image under the hash, counting a use; a null image when unknown.
    QImage Get(const QString& hash);
    // Gives back one use; the image goes with its last use. False when the
    // hash is not held.
    bool Release(const QString& hash);
    // Forgets every image (numbering, read and written hashes stay).
    void Clear();

    bool contains(const QString& hash) const { return entries.contains(hash); }
    int useCount(const QString& hash) const;
    qsizetype size() const { return entries.size(); }

    // Before a save: forgets the written set and the read table and numbers
    // the images "0", "1", ... in ascending hash order.
    void NumberForSave();
    // The image's number in the file being written; empty when not numbered.
    QString SaveNumber(const QString& hash) const { return saveIndex.value(hash); }
    void MarkWritten(const QString& hash) { writtenHashes.insert(hash); }
    bool IsWritten(const QString& hash) const { return writtenHashes.contains(hash); }

    // While a project is read: the hash stored in the file -> the hash of the
    // image as loaded. Stored hashes are links inside one file only.
    void setLoadedHash(const QString& stored, const QString& computed) { loadedHashes.insert(stored, computed); }
    QString loadedHash(const QString& stored) const { return loadedHashes.value(stored); }
    void clearLoadedHashes() { loadedHashes.clear(); }

private:
    friend class ImageCacheLink;
    struct Entry {
        QImage image;
        int uses = 0;
    };
    QMap<QString, Entry> entries;
    QMap<QString, QString> saveIndex;
    QMap<QString, QString> loadedHashes;
    QSet<QString> writtenHashes;
    std::shared_ptr<ImageCache*> anchor;
};

// A shape's link to the cache its image was entered in, so that the image goes
// back to that cache whichever document is current. The link does not keep the
// cache alive: once the cache is gone it yields none.
class ImageCacheLink
{
public:
    ImageCacheLink() = default;
    ImageCacheLink(ImageCache* cache); // implicit: links are assigned from cache pointers
    ImageCache* get() const;

private:
    std::weak_ptr<ImageCache*> anchor;
};

// The run-time image-sharing switch of the preferences (on unless switched
// off, never stored): while off, images are not entered in any cache.
bool imageSharingEnabled();
void setImageSharingEnabled(bool on);
