#pragma once

#include "cutsettings/CutLibraryEntry.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QIODevice;

// A cut library: entries of proven layer settings, kept in a "clb" file (XML,
// root "CorvaneLibrary", one "Material" element per material holding its
// "Entry" elements, each with one "CutSetting"). Layers link to an entry by
// its link path. GUI thread only; the program's current library is
// cutLibrary().
class CutLibrary
{
public:
    // Writes the library into an open device; false when writing failed. Saving
    // goes through it, so tests can make a save fail part-way.
    using FileWriter = std::function<bool(const CutLibrary& library, QIODevice& device)>;

    CutLibrary();
    ~CutLibrary();
    CutLibrary(const CutLibrary&) = delete;
    // Replaces the entries by copies of other's (ids renumbered from 1) and
    // takes its path, name and flags.
    CutLibrary& operator=(const CutLibrary& other);

    // Drops every entry; the path and the name stay.
    void clear();
    CutLibraryEntry* addEntry(const QString& material, float thickness, const QString& description,
                              const QString& title, const CutSetting& settings, bool locked);
    CutLibraryEntry* addCopy(const CutLibraryEntry& entry);
    // False for an unknown id or a locked entry.
    bool removeEntry(int id);
    CutLibraryEntry* entryById(int id) const;
    // The entry indexed under exactly this path (the one added last), or null.
    CutLibraryEntry* findEntry(const QString& linkPath) const;
    QStringList linkPaths() const;
    void addMaterialRef(const QString& material);
    void releaseMaterialRef(const QString& material);
    void setDisplayName(const QString& name);
    void rebuildPathIndex();

    // Reads a file into this new, empty library; false when it cannot be
    // opened or is not a library.
    bool load(const QString& path);
    // False when the first element is not the library root. A document that
    // breaks off after a valid root keeps the entries before the break and
    // marks the library partial.
    bool read(QIODevice& device);
    // Replaces the file at path as a whole (its folder is created): the old
    // file stays intact unless every byte of the new one was written.
    bool save(const QString& path);
    bool write(QIODevice& device) const;
    // Saves over filePath and clears modified; refuses (false) without a path
    // and for a partial library, whose file holds entries this one lacks.
    bool saveIfNamed();
    void setFileWriter(FileWriter writer);

    QString filePath;
    QString displayName;
    bool modified = false;
    // Read from a file that broke off: saving it back would drop the entries
    // after the break, so only an explicit save (another path, or one the
    // user confirmed) may write it; that caller clears the flag.
    bool partial = false;
    int nextId = 1;
    std::map<int, std::unique_ptr<CutLibraryEntry>> entries;
    QMap<QString, int> materialRefs; // QString order: plain UTF-16 code units
    QMap<QString, CutLibraryEntry*> pathIndex;

private:
    void readMaterial(class QXmlStreamReader& reader);
    void readEntry(class QXmlStreamReader& reader, const QString& material);
    void writeEntry(class QXmlStreamWriter& writer, const CutLibraryEntry& entry) const;

    // hook-default: the library's own write
    FileWriter fileWriter;
};

// The program's current cut library, in the global state record.
CutLibrary& cutLibrary();
