#include "cutsettings/CutLibrary.h"

#include "base/FileContents.h"
#include "cutsettings/CutSettingXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcCutLibrary, "corvane.cutlibrary")

namespace {
const QLatin1StringView kRoot = "CorvaneLibrary"_L1;
const QLatin1StringView kMaterial = "Material"_L1;
const QLatin1StringView kEntry = "Entry"_L1;
const QLatin1StringView kCutSetting = "CutSetting"_L1;
const QLatin1StringView kDisplayName = "DisplayName"_L1;
const QLatin1StringView kName = "name"_L1;
const QLatin1StringView kThickness = "Thickness"_L1;
const QLatin1StringView kLocked = "Locked"_L1;
const QLatin1StringView kDesc = "Desc"_L1;
const QLatin1StringView kNoThickTitle = "NoThickTitle"_L1;

QString thicknessText(float thickness)
{
    return QString::number(thickness, 'f', 4);
}
} // namespace

CutLibrary::CutLibrary()
    : fileWriter([](const CutLibrary& library, QIODevice& device) { return library.write(device); })
{
}

CutLibrary::~CutLibrary() = default;

CutLibrary& CutLibrary::operator=(const CutLibrary& other)
{
    if (&other == this)
        return *this;
    clear();
    for (const auto& [id, entry] : other.entries)
        addCopy(*entry);
    modified = other.modified;
    partial = other.partial;
    filePath = other.filePath;
    displayName = other.displayName;
    return *this;
}

void CutLibrary::clear()
{
    pathIndex.clear();
    entries.clear();
    materialRefs.clear();
    nextId = 1;
    modified = false;
    partial = false;
}

CutLibraryEntry* CutLibrary::addEntry(const QString& material, float thickness, const QString& description,
                                      const QString& title, const CutSetting& settings, bool locked)
{
    addMaterialRef(material);
    auto entry = std::make_unique<CutLibraryEntry>();
    entry->material = material;
    entry->thickness = thickness;
    entry->description = description;
    entry->noThickTitle = title;
    // A default setting has a fresh owned layer record (index 0, no palette
    // slot); the field copy leaves it and the name alone.
    entry->settings.CopyFields(settings, -1);
    entry->settings.doOutput = true;
    entry->id = nextId++;
    entry->locked = locked;
    entry->settings.LinkPath = entry->linkPath();
    CutLibraryEntry* added = entry.get();
    entries[added->id] = std::move(entry);
    pathIndex.insert(added->settings.LinkPath, added);
    modified = true;
    return added;
}

CutLibraryEntry* CutLibrary::addCopy(const CutLibraryEntry& entry)
{
    return addEntry(entry.material, entry.thickness, entry.description, entry.noThickTitle, entry.settings,
                    entry.locked);
}

bool CutLibrary::removeEntry(int id)
{
    const auto found = entries.find(id);
    if (found == entries.end() || found->second->locked)
        return false;
    CutLibraryEntry* entry = found->second.get();
    releaseMaterialRef(entry->material);
    // An entry edited in place may sit under its former path: drop every key.
    for (auto it = pathIndex.begin(); it != pathIndex.end();)
        it = it.value() == entry ? pathIndex.erase(it) : std::next(it);
    entries.erase(found);
    modified = true;
    return true;
}

CutLibraryEntry* CutLibrary::entryById(int id) const
{
    const auto found = entries.find(id);
    return found == entries.end() ? nullptr : found->second.get();
}

CutLibraryEntry* CutLibrary::findEntry(const QString& linkPath) const
{
    return pathIndex.value(linkPath, nullptr);
}

QStringList CutLibrary::linkPaths() const
{
    return pathIndex.keys();
}

void CutLibrary::addMaterialRef(const QString& material)
{
    ++materialRefs[material];
}

void CutLibrary::releaseMaterialRef(const QString& material)
{
    const auto found = materialRefs.find(material);
    if (found == materialRefs.end())
        return;
    if (--found.value() <= 0)
        materialRefs.erase(found);
}

void CutLibrary::setDisplayName(const QString& name)
{
    displayName = name;
}

void CutLibrary::rebuildPathIndex()
{
    pathIndex.clear();
    for (const auto& [id, entry] : entries)
        pathIndex.insert(entry->linkPath(), entry.get());
}

bool CutLibrary::load(const QString& path)
{
    filePath = path;
    displayName = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return read(file);
}

bool CutLibrary::read(QIODevice& device)
{
    QXmlStreamReader reader(&device);
    if (!reader.readNextStartElement()) {
        // No element at all: an empty library. A damaged prologue is no library.
        if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return false;
        modified = false;
        return true;
    }
    if (reader.name() != kRoot)
        return false;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (attributes.hasAttribute(kDisplayName))
        displayName = attributes.value(kDisplayName).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() == kMaterial)
            readMaterial(reader);
        else
            reader.skipCurrentElement();
    }
    partial = reader.hasError();
    if (partial) {
        qCWarning(lcCutLibrary).noquote()
            << QStringLiteral("%1 on line %2").arg(reader.errorString()).arg(reader.lineNumber());
    }
    modified = false;
    rebuildPathIndex();
    return true;
}

void CutLibrary::readMaterial(QXmlStreamReader& reader)
{
    const QString material = reader.attributes().value(kName).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() == kEntry)
            readEntry(reader, material);
        else
            reader.skipCurrentElement();
    }
}

void CutLibrary::readEntry(QXmlStreamReader& reader, const QString& material)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    bool numeric = false;
    float thickness = attributes.value(kThickness).toFloat(&numeric);
    if (!numeric || !std::isfinite(thickness))
        thickness = 0.0f;
    const int lockedValue = attributes.value(kLocked).toInt(&numeric, 10);
    const bool locked = numeric && lockedValue == 1;
    const QString description = attributes.value(kDesc).toString();
    const QString title = attributes.value(kNoThickTitle).toString();
    while (reader.readNextStartElement()) {
        if (reader.name() != kCutSetting) {
            reader.skipCurrentElement();
            continue;
        }
        CutSetting settings;
        readCutSettingXml(reader, &settings);
        if (reader.hasError())
            return; // the document broke off inside this entry
        settings.doOutput = true;
        addEntry(material, thickness, description, title, settings, locked);
    }
}

bool CutLibrary::write(QIODevice& device) const
{
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(4);
    writer.writeStartDocument();
    writer.writeStartElement(kRoot);
    if (!displayName.isEmpty())
        writer.writeAttribute(kDisplayName, displayName);
    // Each material's entries in id order, gathered in one walk; an entry
    // whose material is not counted in materialRefs is not written.
    QHash<QString, QList<const CutLibraryEntry*>> byMaterial;
    for (const auto& [id, entry] : entries)
        byMaterial[entry->material].append(entry.get());
    for (auto material = materialRefs.cbegin(); material != materialRefs.cend(); ++material) {
        writer.writeStartElement(kMaterial);
        writer.writeAttribute(kName, material.key());
        for (const CutLibraryEntry* entry : byMaterial.value(material.key()))
            writeEntry(writer, *entry);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return !writer.hasError();
}

void CutLibrary::writeEntry(QXmlStreamWriter& writer, const CutLibraryEntry& entry) const
{
    writer.writeStartElement(kEntry);
    writer.writeAttribute(kThickness, thicknessText(entry.thickness));
    if (entry.locked)
        writer.writeAttribute(kLocked, "1"_L1);
    writer.writeAttribute(kDesc, entry.description);
    if (entry.thickness == CutLibraryEntry::noThickness && !entry.noThickTitle.isEmpty())
        writer.writeAttribute(kNoThickTitle, entry.noThickTitle);
    writer.writeStartElement(kCutSetting);
    entry.settings.WriteXml(writer);
    writer.writeEndElement();
    writer.writeEndElement();
}

bool CutLibrary::save(const QString& path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        qCWarning(lcCutLibrary).noquote() << "Couldn't create the library folder" << info.absolutePath();
        return false;
    }
    if (displayName.isEmpty())
        displayName = info.completeBaseName();
    // Write-and-rename: the old file is replaced only once every byte of the
    // new one is on disk, and there is always a file at the path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcCutLibrary).noquote() << "Couldn't open library file for writing" << path;
        return false;
    }
    if (!fileWriter(*this, file)) {
        qCWarning(lcCutLibrary).noquote() << "Couldn't write the library file" << path << file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!commitSaveFile(file)) {
        qCWarning(lcCutLibrary).noquote() << "Couldn't replace the library file" << path << file.errorString();
        return false;
    }
    return true;
}

bool CutLibrary::saveIfNamed()
{
    if (filePath.isEmpty())
        return false;
    if (partial) {
        qCWarning(lcCutLibrary).noquote() << "Not saving over" << filePath
                                          << ": it was read only in part and holds entries this library lacks";
        return false;
    }
    if (!save(filePath))
        return false;
    modified = false;
    return true;
}

void CutLibrary::setFileWriter(FileWriter writer)
{
    fileWriter = std::move(writer);
}
