// The library items of a bundle: art and material libraries, stored in the
// documents data folder under free names (never over another file) and then
// registered with the program.
#include "bundles/BundleDestinations.h"
#include "bundles/BundleImportActions.h"
#include "context/AppContext.h"
#include "io/ZipActionModel.h"
#include "io/ZipReader.h"
#include "prefs/Preferences.h"

#include "document/ArtLibrary.h"
#include "document/BundleManifest.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace {

QString libraryItemPath(const ZipAction& item)
{
    return item.values.value(u"path"_s).toString();
}

bool isMaterialLibraryListed(const Preferences* prefs, const QString& path)
{
    return prefs && prefs->MaterialLibraries.contains(path);
}

bool isArtLibraryLoaded(const QString& path)
{
    return findArtLibraryIndex(path) >= 0;
}

// "done" that only lacks the registration: the import registers the file in place.
QString unlessUnregistered(ZipAction& item, const QString& status, bool registered)
{
    if (status != u"done" || registered)
        return status;
    item.values.insert(u"skip-file"_s, true);
    return u"merge"_s;
}

// Puts the item's entry at its destination unless it is there already
// ("skip-file"). The destination was free when the bundle was opened; a file
// that took it since is not replaced.
bool storeLibraryFile(const ZipReader& reader, const ZipAction& item, qint64 sizeLimit)
{
    if (item.values.value(u"skip-file"_s).toBool())
        return true;
    const QString path = libraryItemPath(item);
    return !path.isEmpty() && !isPathTaken(path) &&
           reader.extractToFile(item.values.value(u"filename"_s).toString(), path, sizeLimit);
}

bool isLibraryToImport(const ZipAction& item)
{
    return item.values.value(u"status"_s).toString() == u"merge";
}

} // namespace

QString evaluateLibraryFile(const ZipReader& reader, ZipActionModel& model, ZipAction& item, const QString& folder)
{
    item.values.remove(u"skip-file"_s);
    const QString entry = item.values.value(u"filename"_s).toString();
    QString name = item.values.value(u"source"_s).toString();
    if (name.isEmpty())
        name = entry;
    // Without its folder a library would land in the working folder.
    if (folder.isEmpty() || !isPlainFileName(name))
        return u"error"_s;
    QString destination = folder + name;
    // A link there counts as taken, even to an identical file.
    const QFileInfo present(destination);
    const bool same = present.isFile() && !present.isSymLink() && reader.isSameAsFile(entry, destination);
    if (!same)
        destination = model.reserveFileName(folder, name);
    setItemDestination(item, destination);
    return same ? u"done"_s : u"merge"_s;
}

QString evaluateArtLibraryItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item)
{
    const QString status = evaluateLibraryFile(reader, model, item, documentsDataFolder(u"ArtLibraries"_s));
    return unlessUnregistered(item, status, isArtLibraryLoaded(libraryItemPath(item)));
}

QString evaluateCutLibraryItem(const ZipReader& reader, ZipActionModel& model, ZipAction& item,
                               const Preferences* prefs)
{
    const QString status = evaluateLibraryFile(reader, model, item, documentsDataFolder(u"MaterialLibraries"_s));
    return unlessUnregistered(item, status, isMaterialLibraryListed(prefs, libraryItemPath(item)));
}

ItemImportResult importArtLibraryItem(const ZipReader& reader, const ZipAction& item, AppContext& context)
{
    if (!isLibraryToImport(item))
        return ItemImportResult::Unchanged;
    const QString path = libraryItemPath(item);
    if (!storeLibraryFile(reader, item, bundle::artLibraryEntryLimit))
        return ItemImportResult::Failed;
    if (isArtLibraryLoaded(path))
        return ItemImportResult::Unchanged;
    ArtLibrary* library = loadArtLibrary(path) ? findArtLibraryByPath(path) : nullptr;
    if (!library) {
        // A file this import stored that is no art library goes again.
        if (!item.values.value(u"skip-file"_s).toBool())
            QFile::remove(path);
        return ItemImportResult::Failed;
    }
    context.artLibraryLoaded(library);
    return ItemImportResult::Imported;
}

ItemImportResult importCutLibraryItem(const ZipReader& reader, const ZipAction& item, AppContext& context)
{
    if (!isLibraryToImport(item))
        return ItemImportResult::Unchanged;
    Preferences* prefs = context.preferences();
    // Registered only once the file is in place: the dock would list a missing library.
    if (!prefs || !storeLibraryFile(reader, item, bundle::fileEntryLimit))
        return ItemImportResult::Failed;
    const QString path = libraryItemPath(item);
    if (!prefs->MaterialLibraries.contains(path)) {
        prefs->MaterialLibraries.append(path);
        context.materialLibrariesChanged();
    }
    return ItemImportResult::Imported;
}
