// The preset items of a bundle: the image adjustment and material test
// presets, merged by name into the user's file.
#include "bundles/BundleDestinations.h"
#include "bundles/BundleImportActions.h"
#include "io/ZipAction.h"
#include "io/ZipReader.h"

#include "base/FileContents.h"
#include "document/BundleManifest.h"

#include <QFileInfo>
#include <QJsonDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// The most numbered names a preset of the user's may move to.
constexpr int presetNameLimit = 999;

// The user's presets; empty when the file cannot be read or holds no object.
QJsonObject userPresets(const QString& path)
{
    const std::optional<QByteArray> bytes = readFileContents(path, bundle::fileEntryLimit);
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

} // namespace

QString freePresetName(const QJsonObject& presets, const QString& name, int limit)
{
    if (!presets.contains(name))
        return name;
    for (int n = 1; n <= limit; ++n) {
        const QString numbered = u"%1 (%2)"_s.arg(name).arg(n);
        if (!presets.contains(numbered))
            return numbered;
    }
    return QString();
}

QString evaluatePresetsItem(const ZipReader& reader, ZipAction& item, const QString& entryName,
                            const QString& destination)
{
    setItemDestination(item, destination);
    item.values.remove(u"merge-json"_s);
    if (!QFileInfo(destination).isFile())
        return u"merge"_s; // copied as it is
    QJsonObject merged = userPresets(destination);
    const QJsonDocument document = QJsonDocument::fromJson(reader.readEntry(entryName, bundle::smallEntryLimit));
    if (!document.isObject())
        return u"error"_s;
    const QJsonObject offered = document.object();
    bool changed = false;
    for (auto it = offered.begin(); it != offered.end(); ++it) {
        const bool held = merged.contains(it.key());
        const QJsonValue own = merged.value(it.key());
        if (held && own == it.value())
            continue;
        if (held) {
            // The user's preset moves aside; the bundle's takes its name.
            const QString free = freePresetName(merged, it.key(), presetNameLimit);
            if (free.isEmpty())
                return u"error"_s;
            merged.insert(free, own);
        }
        merged.insert(it.key(), it.value());
        changed = true;
    }
    if (!changed)
        return u"done"_s;
    item.values.insert(u"merge-json"_s, merged);
    return u"merge"_s;
}

ItemImportResult importPresetsItem(const ZipReader& reader, const ZipAction& item)
{
    if (item.values.value(u"status"_s).toString() != u"merge")
        return ItemImportResult::Unchanged;
    const QString destination = item.values.value(u"path"_s).toString();
    if (destination.isEmpty())
        return ItemImportResult::Failed;
    if (item.values.contains(u"merge-json"_s)) {
        const QJsonDocument merged(item.values.value(u"merge-json"_s).toJsonObject());
        return replaceFileSafely(destination, merged.toJson(QJsonDocument::Indented)) ? ItemImportResult::Imported
                                                                                     : ItemImportResult::Failed;
    }
    presetsFolderPath(); // makes the presets folder the new file goes in
    return reader.extractToFile(item.values.value(u"filename"_s).toString(), destination, bundle::fileEntryLimit)
               ? ItemImportResult::Imported
               : ItemImportResult::Failed;
}
