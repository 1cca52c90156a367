#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Shape;

// One graphic of an art library file: where its preview image and its
// compressed shapes data lie in the file, and the graphic's size in mm.
struct ArtLibraryEntry {
    QString name;
    qint32 previewOffset = 0;
    qint32 previewSize = 0;
    qint32 dataOffset = 0;
    qint32 dataSize = 0;
    float width = 0;
    float height = 0;
};

// An entry added since the last rewrite: its bytes are still in memory.
struct ArtLibraryPending {
    QString name;
    QByteArray preview;
    QByteArray data; // compressed shapes data
};

// What the shapes side hands over for a new entry: the 256 x 256 PNG preview,
// the shapes file XML (uncompressed) and the size of the shapes' bounds.
struct ArtEntryContent {
    QByteArray previewPng;
    QByteArray shapesXml;
    float width = 0;
    float height = 0;
};

// How an addition under a name that may be taken goes on: not at all, as a
// new graphic, or in place of the graphic of that name.
enum class ArtNameChoice { Skip, Add, Replace };

// An opened art library ("qvart"): a big-endian file of a header (index offset,
// entry count), the blobs (per entry its PNG preview, then its qCompress'ed
// shapes XML) and an index of 136-byte records in name order. Entries are kept
// in natural order of their names, without regard to case.
class ArtLibrary
{
public:
    static constexpr int nameUnits = 52;      // UTF-16 units of a name in the index
    static constexpr int indexRecordSize = 136;
    static constexpr int headerSize = 8;
    // The most one entry's shapes XML may inflate to (the import's limit of
    // decoded bytes): a larger stated size, or a stream that inflates past the
    // size it states, is refused before it can take the memory.
    static constexpr qint64 maxEntryDataBytes = qint64(512) << 20;

    // Reads the header and index. False when the file cannot be opened or its
    // header or index does not fit the file; entries are then empty.
    bool load(const QString& path);
    // Writes the library to a new path and makes it the library's file. An
    // empty library gives the 8-byte header of a new library.
    bool saveAs(const QString& path);
    // Writes entries, pending additions and drops back to the file. The file
    // is replaced only once the new one is complete; on failure nothing changes.
    bool rewrite();
    bool isWritable() const;

    // Binary search by name: the index, or the one's complement of the
    // insertion position.
    int findEntryIndex(const QString& name) const;
    int findPendingIndex(const QString& name) const;

    bool removeEntry(int index);
    // False for empty content, a name that is empty or taken (as the index
    // would store it), or a library that cannot be written.
    bool addEntry(const ArtEntryContent& content, const QString& name);
    // addEntry with the content of copies of the shapes (ArtGraphicContent.h).
    bool addGraphic(const QList<Shape*>& shapes, const QString& name);
    // Runs the addition in place of the graphic of that name: the old entry
    // (with its pending bytes) leaves memory first and comes back when the
    // addition fails, so a failed replacement loses nothing. Writes nothing.
    // Without such a graphic it is the addition alone.
    bool replaceEntry(const QString& name, const std::function<bool()>& add);
    // Copies one graphic of the source, its bytes as stored, and writes this
    // library; true only when the write succeeded. resolveName settles a
    // taken name first (it may change the name); without it a taken name
    // fails. False, with nothing changed, when this library cannot be
    // written, the index is bad or the source's bytes cannot be read.
    bool copyEntryFrom(const ArtLibrary& source, int index,
                       const std::function<ArtNameChoice(QString& name)>& resolveName);
    // Renames in memory: a change of letter case in place, another name
    // moved to its sorted place (newIndex gets it), with its pending bytes.
    // False for a bad index, a name that is empty or taken, or a library that
    // cannot be written. The caller writes the file.
    bool renameEntry(int index, const QString& newName, int* newIndex = nullptr);

    // The entry's shapes data, decompressed when asked. False for a bad index,
    // a range outside the file or a short read; false with a warning for data
    // that does not decompress, whose stated size is wrong or above
    // maxEntryDataBytes.
    bool readEntryData(int index, bool uncompress, QByteArray& out) const;
    // The entry's PNG preview; false as for readEntryData.
    bool readEntryPreview(int index, QByteArray& out) const;

    int listIndex() const;
    // How much the next rewrite has to carry from memory: the pending
    // entries, the names to drop and the bytes of both blocks of every
    // pending entry. The import rewrites once this passes its threshold.
    qint64 pendingSize() const;

    // The name as the index can hold it: up to the first zero unit, at most
    // 52 UTF-16 units, never ending in half a surrogate pair.
    static QString storedName(const QString& name);

    int modified = 0; // the entry list changed in memory; the file must be rewritten
    QString path;
    QString name;     // complete base name of the path
    QList<ArtLibraryEntry> entries;
    QDateTime fileTime;
    QList<ArtLibraryPending> pending;
    QSet<QString> dropNames; // entries to leave out at the next rewrite

private:
    // Inserts an entry and its pending bytes at their name positions.
    void insertPending(const ArtLibraryEntry& entry, const ArtLibraryPending& added);
    bool writeTo(const QString& target);
    bool readRange(qint64 offset, qint64 size, QByteArray& out) const;
};

// The program's opened libraries, owned here, sorted by name; at most one per path.
int artLibraryCount();
ArtLibrary* artLibraryAt(int index);
int findArtLibraryIndex(const QString& path);
// By exact path, else the first library whose name is the path's complete base name.
ArtLibrary* findArtLibraryByPath(const QString& path);
// Takes the library (leaving the pointer empty) when its path is not listed yet.
bool insertArtLibrarySorted(std::unique_ptr<ArtLibrary>& library);
bool loadArtLibrary(const QString& path);
// Loads again every library whose file changed since it was last read or written.
bool reloadChangedArtLibraries();
void clearArtLibraries();
// Drops the loaded library that findArtLibraryByPath finds, unsaved changes
// and all; the others keep their order. False, with nothing changed, when no
// loaded library matches.
bool unloadArtLibrary(const QString& path);
// The list the functions above keep, in the global state record.
std::vector<std::unique_ptr<ArtLibrary>>& openArtLibraries();
