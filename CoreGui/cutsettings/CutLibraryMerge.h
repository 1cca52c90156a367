#pragma once

#include "cutsettings/CutLibrary.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <memory>

// Combines two library files into a third library. Entries are "the same"
// when their link paths are equal and "conflict" when their settings differ
// in a field; how a conflict ends depends on the mode. The inputs are read
// once; each compute() starts the result afresh from them.
class CutLibraryMerge
{
public:
    // Sums of these flags tell where a result entry came from.
    enum StatusFlag : quint8 {
        FromOriginal = 1,
        FromNew = 2,
        ConflictKept = 4, // one side of a conflict, the other dropped
        Renamed = 8,      // a side of a conflict kept under a renamed material
    };
    enum ConflictMode : int {
        ReplaceWithNew = 0,
        RenameNew = 1,
        KeepOriginal = 2,
        RenameOriginal = 3,
    };
    // A renamed material ends in the suffix, then "2", "3" ... when the name
    // is taken; this many candidates are tried at most.
    static constexpr int maxRenameAttempts = 10000;

    CutLibraryMerge() = default;
    ~CutLibraryMerge() = default;
    CutLibraryMerge(const CutLibraryMerge&) = delete;
    CutLibraryMerge& operator=(const CutLibraryMerge&) = delete;

    // Reads both files; false (and nothing kept) when either is no library.
    bool load(const QString& originalFile, const QString& newFile);
    // Builds `result` from the inputs with the mode (a ConflictMode).
    void compute(int mode);
    // Drops the three libraries and the statuses.
    void reset();

    // Status of each entry of `result`, by the entry's id.
    QMap<int, quint8> status;
    QString originalPath;
    QString newPath;
    std::unique_ptr<CutLibrary> original;
    std::unique_ptr<CutLibrary> incoming;
    std::unique_ptr<CutLibrary> result;

private:
    void add(const CutLibraryEntry& entry, quint8 code, const QString& path);
    void addRenamed(const CutLibraryEntry& entry, const QString& suffix, quint8 code);

    QSet<QString> originalPaths;
    QSet<QString> used;
};
