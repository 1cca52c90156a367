#include "prefs/Preferences.h"

#include "prefs/PreferenceFields.h"
#include "prefs/PreferencesDocument.h"

#include "base/DisplayUnits.h"
#include "base/JsonObjectBuilder.h"
#include "base/JsonValueHelpers.h"
#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingJson.h"
#include "cutsettings/LayerTables.h"
#include "device/UserDevice.h"
#include "AppStartupRecord.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QLatin1StringView kRecentFiles = "RecentFiles"_L1;
const QLatin1StringView kRecentTemplates = "RecentTemplates"_L1;
const QLatin1StringView kMaterialLibraries = "MaterialLibraries"_L1;
const QLatin1StringView kArtLibraries = "ArtLibraries"_L1;
const QLatin1StringView kSerialPortExcludes = "SerialPortExcludes"_L1;
const QLatin1StringView kWindowState = "WindowState"_L1;
const QLatin1StringView kCutList = "CutList"_L1;
const QLatin1StringView kToolCutList = "ToolCutList"_L1;
const QLatin1StringView kDeviceList = "DeviceList"_L1;
const QLatin1StringView kDefaultCutSetting = "DefaultCutSetting"_L1;
const QLatin1StringView kDefaultImgSetting = "DefaultImgSetting"_L1;
const QLatin1StringView kFontFavorites = "FontFavorites"_L1;
const QLatin1StringView kFontRecents = "FontRecents"_L1;
const QLatin1StringView kFontsHidden = "FontsHidden"_L1;
const QLatin1StringView kMisc = "Misc"_L1;

// The fields in key order, so that the document's builder sorts only the
// members after them.
const std::vector<const PreferenceField*>& fieldsByKey()
{
    static const std::vector<const PreferenceField*> sorted = [] {
        std::vector<const PreferenceField*> fields;
        for (const PreferenceField& field : preferenceFields())
            fields.push_back(&field);
        std::sort(fields.begin(), fields.end(),
                  [](const PreferenceField* a, const PreferenceField* b) { return a->key < b->key; });
        return fields;
    }();
    return sorted;
}

QList<CutSetting*> bothLayerTables()
{
    return layerSettings() + imageLayerSettings();
}

// "CutList": every layer but the tool ones; "ToolCutList": the tool slots.
JsonArrayBuilder layerListJson(bool toolLayers)
{
    const QList<CutSetting*> settings = bothLayerTables();
    JsonArrayBuilder layers;
    if (!toolLayers)
        layers.reserve(settings.size()); // room for every layer, the tool slots left out
    for (const CutSetting* setting : settings) {
        const LayerRecord* record = setting->layer;
        const bool isToolSlot = record && record->kind == LayerRecord::ToolSlot && record->index <= 31;
        const bool wanted = toolLayers ? isToolSlot : setting->ConstParams().type != CutType_Tool;
        if (!wanted)
            continue;
        if (const JsonWrittenObject* fresh = freshLayerWriting(*setting)) {
            layers.append(*fresh);
            continue;
        }
        JsonObjectBuilder object;
        setting->writeJsonMembers(object, false);
        layers.append(std::move(object));
    }
    return layers;
}

JsonObjectBuilder cutSettingJson(const CutSetting& setting)
{
    JsonObjectBuilder object;
    setting.writeJsonMembers(object, false);
    return object;
}

JsonArrayBuilder fontsJson(const FontRecordList& fonts)
{
    JsonArrayBuilder array;
    for (const TextFont& font : fonts) {
        JsonObjectBuilder entry;
        entry.insert("flags"_L1, qint64(font.flags));
        entry.insert("name"_L1, font.family);
        array.append(std::move(entry));
    }
    return array;
}

JsonArrayBuilder stringsJson(const QStringList& strings)
{
    JsonArrayBuilder array;
    array.reserve(strings.size());
    for (const QString& string : strings)
        array.append(string);
    return array;
}

// Appends the records of the array that the list does not hold yet.
void readFonts(const QJsonObject& object, QLatin1StringView key, FontRecordList& fonts)
{
    const QJsonValue stored = object.value(key);
    if (!stored.isArray())
        return;
    // The fonts listed so far, for a long list to be checked in constant time.
    QSet<std::pair<quint32, QString>> known;
    for (const TextFont& font : std::as_const(fonts))
        known.insert({font.flags, font.family});
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject entry = element.toObject();
        TextFont font;
        int flags = 0; // absent or not a number: no flags
        readJsonInt(entry, "flags"_L1, flags);
        font.flags = quint32(flags);
        font.family = entry.value("name"_L1).toString();
        if (!known.contains({font.flags, font.family})) {
            known.insert({font.flags, font.family});
            fonts.append(font);
        }
    }
}

QStringList stringsOf(const QJsonArray& array)
{
    QStringList strings;
    for (const QJsonValue& element : array) {
        if (element.isString())
            strings.append(element.toString());
    }
    return strings;
}

// Hex digit pairs; other characters are skipped, a lone last digit dropped.
QByteArray bytesFromHexText(const QString& text)
{
    QByteArray digits;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const char16_t lower = u | 0x20;
        if ((u >= u'0' && u <= u'9') || (lower >= u'a' && lower <= u'f'))
            digits.append(char(u));
    }
    if (digits.size() % 2)
        digits.chop(1);
    return QByteArray::fromHex(digits);
}

} // namespace

QJsonObject Preferences::toJson() const
{
    JsonObjectBuilder document(256); // the fields and lists, about 220 members
    writePreferencesDocument(*this, document);
    return document.take();
}

QByteArray preferencesDocumentText(const Preferences& prefs)
{
    JsonObjectBuilder document(256);
    writePreferencesDocument(prefs, document);
    return document.takeIndentedText();
}

void writePreferencesDocument(const Preferences& prefs, JsonObjectBuilder& o)
{
    for (const PreferenceField* field : fieldsByKey()) {
        if (field->rule == PreferenceField::DragHandle && !prefs.SaveDragHandleStates)
            continue;
        std::visit([&](auto member) { writeJsonValue(o, field->key, prefs.*member); }, field->member);
    }
    o.insert(kRecentFiles, stringsJson(prefs.RecentFiles));
    o.insert(kRecentTemplates, stringsJson(prefs.RecentTemplates));
    const QStringList excluded = prefs.serialPortExcludes();
    for (const auto& [key, list] : {std::pair{kMaterialLibraries, &prefs.MaterialLibraries},
                                    std::pair{kArtLibraries, &prefs.ArtLibraries}, std::pair{kSerialPortExcludes, &excluded}}) {
        if (!list->isEmpty())
            o.insert(key, stringsJson(*list));
    }
    o.insert(kWindowState, QString::fromLatin1(prefs.WindowState.toHex()));
    o.insert(kCutList, layerListJson(false));
    o.insert(kToolCutList, layerListJson(true));
    o.insert(kDeviceList, Preferences::deviceListToJson(prefs.DeviceList));
    o.insert(kDefaultCutSetting, cutSettingJson(*defaultCutSetting()));
    o.insert(kDefaultImgSetting, cutSettingJson(*defaultImageSetting()));
    o.insert(kFontFavorites, fontsJson(prefs.FontFavorites));
    o.insert(kFontRecents, fontsJson(prefs.FontRecents));
    o.insert(kFontsHidden, fontsJson(prefs.FontsHidden));
    o.insert(kMisc, prefs.Misc);
}

bool Preferences::fromJson(const QJsonObject& object)
{
    // Every key holding a value of its field's type sets the field; an
    // absent, null or mistyped key keeps it, so an overlay of a few keys
    // changes only those.
    for (const PreferenceField& field : preferenceFields()) {
        if (field.rule != PreferenceField::DragHandle)
            std::visit([&](auto member) { readJsonValue(object, field.key, this->*member); }, field.member);
    }
    if (SaveDragHandleStates) {
        for (const PreferenceField& field : preferenceFields()) {
            if (field.rule == PreferenceField::DragHandle)
                std::visit([&](auto member) { readJsonValue(object, field.key, this->*member); }, field.member);
        }
    }
    ::defaultUnits().setMode(defaultUnitsMode);
    const QJsonValue legacyLayers = object.value("LoadDefaultLayers"_L1);
    if (!legacyLayers.isUndefined() && !legacyLayers.isNull())
        LoadDefaultCutLayers = false; // the older key switched the default layers off

    readLists(object);
    readDevices(object);
    migrateLibraryPaths();

    for (const QLatin1StringView key : {kCutList, kToolCutList}) {
        for (const QJsonValue& element : object.value(key).toArray()) {
            if (element.isObject())
                readCutSettingJson(element.toObject(), nullptr);
        }
    }
    const QJsonValue defaultVector = object.value(kDefaultCutSetting);
    if (defaultVector.isObject())
        readCutSettingJson(defaultVector.toObject(), defaultCutSetting());
    const QJsonValue defaultImage = object.value(kDefaultImgSetting);
    if (defaultImage.isObject()) {
        readCutSettingJson(defaultImage.toObject(), defaultImageSetting());
        if (defaultImageSetting()->ConstParams().type != CutType_Image) // left shared when it is
            defaultImageSetting()->Params().type = CutType_Image;
    }
    for (CutSetting* setting : bothLayerTables())
        setting->priority = -1; // no layer is in use until a document says so

    const QJsonValue windowState = object.value(kWindowState);
    if (windowState.isString())
        WindowState = bytesFromHexText(windowState.toString());
    else if (!windowState.isUndefined() && !windowState.isNull())
        WindowState.clear();
    readFonts(object, kFontFavorites, FontFavorites);
    readFonts(object, kFontRecents, FontRecents);
    readFonts(object, kFontsHidden, FontsHidden);
    const QJsonValue misc = object.value(kMisc);
    if (misc.isObject())
        Misc = misc.toObject();
    return true;
}

void Preferences::readLists(const QJsonObject& object)
{
    for (const auto& [key, list] : {std::pair{kRecentFiles, &RecentFiles}, std::pair{kRecentTemplates, &RecentTemplates}}) {
        for (const QString& path : stringsOf(object.value(key).toArray())) {
            if (list->size() >= maxRecentFiles)
                break;
            list->append(path);
        }
    }
    for (const auto& [key, list] : {std::pair{kMaterialLibraries, &MaterialLibraries}, std::pair{kArtLibraries, &ArtLibraries}}) {
        const QJsonValue stored = object.value(key);
        if (stored.isArray())
            *list = stringsOf(stored.toArray());
    }
    const QJsonValue excluded = object.value(kSerialPortExcludes);
    if (excluded.isArray())
        setSerialPortExcludes(stringsOf(excluded.toArray()));
}

void Preferences::readDevices(const QJsonObject& object)
{
    const QJsonValue stored = object.value(kDeviceList);
    if (!stored.isArray())
        return;
    QList<UserDevice*> devices = readDeviceList(stored);
    clearDevices();
    DeviceList = devices;
    // Identifiers are unique within the list; the first holder keeps its own,
    // and a new one is none that the list holds.
    QSet<QString> taken;
    for (const UserDevice* device : std::as_const(DeviceList))
        taken.insert(device->GUID);
    QSet<QString> seen;
    for (UserDevice* device : std::as_const(DeviceList)) {
        if (device->GUID.isEmpty() || seen.contains(device->GUID)) {
            device->GUID = makeUniqueId(taken);
            taken.insert(device->GUID);
        }
        seen.insert(device->GUID);
    }
}

// Cut libraries of older documents: the global library path moves into the
// list of libraries and into each machine that has none.
void Preferences::migrateLibraryPaths()
{
    QSet<QString> listed(MaterialLibraries.cbegin(), MaterialLibraries.cend());
    auto list = [this, &listed](const QString& path) {
        if (!listed.contains(path)) {
            MaterialLibraries.append(path);
            listed.insert(path);
        }
    };
    if (!LastLibraryPath.isEmpty())
        list(LastLibraryPath);
    for (UserDevice* device : std::as_const(DeviceList)) {
        if (device->LastDevLibraryPath.isEmpty())
            device->LastDevLibraryPath = LastLibraryPath;
        else
            list(device->LastDevLibraryPath);
    }
    LastLibraryPath.clear();
}
