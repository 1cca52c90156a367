#include "cutsettings/CutLibraryMerge.h"

#include "cutsettings/DifferingFields.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The link path the entry would have under another material.
QString linkPathWithMaterial(const CutLibraryEntry& entry, const QString& material)
{
    CutLibraryEntry renamed;
    renamed.material = material;
    renamed.thickness = entry.thickness;
    renamed.noThickTitle = entry.noThickTitle;
    renamed.description = entry.description;
    return renamed.linkPath();
}

std::unique_ptr<CutLibrary> readLibrary(const QString& path)
{
    auto library = std::make_unique<CutLibrary>();
    if (!library->load(path))
        return nullptr;
    return library;
}
} // namespace

bool CutLibraryMerge::load(const QString& originalFile, const QString& newFile)
{
    reset();
    original = readLibrary(originalFile);
    if (!original)
        return false;
    originalPath = originalFile;
    incoming = readLibrary(newFile);
    if (!incoming) {
        reset();
        return false;
    }
    newPath = newFile;
    return true;
}

void CutLibraryMerge::reset()
{
    status.clear();
    result.reset();
    incoming.reset();
    original.reset();
    originalPaths.clear();
    used.clear();
}

void CutLibraryMerge::compute(int mode)
{
    status.clear();
    used.clear();
    result = std::make_unique<CutLibrary>();
    if (!original || !incoming)
        return;
    const QStringList ours = original->linkPaths();
    const QStringList theirs = incoming->linkPaths();
    originalPaths = QSet<QString>(ours.cbegin(), ours.cend());

    for (const QString& path : ours) {
        if (!incoming->findEntry(path))
            add(*original->findEntry(path), FromOriginal, path);
    }
    for (const QString& path : theirs) {
        if (!original->findEntry(path))
            add(*incoming->findEntry(path), FromNew, path);
    }
    for (const QString& path : ours) {
        const CutLibraryEntry* mine = original->findEntry(path);
        const CutLibraryEntry* other = incoming->findEntry(path);
        if (!other)
            continue;
        if (DifferingFields(mine->settings, other->settings).isEmpty()) {
            add(*mine, FromOriginal, path);
        } else if (mode == ReplaceWithNew || (mine->locked && other->locked)) {
            add(*other, FromNew | ConflictKept, path);
        } else if (mode == RenameNew) {
            add(*mine, FromOriginal, path);
            addRenamed(*other, u"_New"_s, FromNew | Renamed);
        } else if (mode == KeepOriginal) {
            add(*mine, FromOriginal | ConflictKept, path);
        } else {
            add(*other, FromNew, path);
            addRenamed(*mine, u"_Orig"_s, FromOriginal | Renamed);
        }
    }
}

void CutLibraryMerge::add(const CutLibraryEntry& entry, quint8 code, const QString& path)
{
    status.insert(result->addCopy(entry)->id, code);
    used.insert(path);
}

void CutLibraryMerge::addRenamed(const CutLibraryEntry& entry, const QString& suffix, quint8 code)
{
    const auto taken = [this](const QString& path) { return originalPaths.contains(path) || used.contains(path); };
    QString material = entry.material + suffix;
    QString path = linkPathWithMaterial(entry, material);
    // Each candidate adds at most one taken path, so the bound is reached only
    // by names that contain the separator and collide in their paths.
    for (int attempt = 2; taken(path) && attempt <= maxRenameAttempts; ++attempt) {
        material = entry.material + suffix + QString::number(attempt);
        path = linkPathWithMaterial(entry, material);
    }
    used.insert(path);
    CutLibraryEntry* added =
        result->addEntry(material, entry.thickness, entry.description, entry.noThickTitle, entry.settings, entry.locked);
    status.insert(added->id, code);
}
