#include "cutsettings/CutSettingJson.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingFields.h"
#include "image/DitherMode.h"
#include "base/JsonObjectBuilder.h"
#include "base/JsonValueHelpers.h"
#include "cutsettings/LayerTables.h"
#include "base/Overloaded.h"
#include "cutsettings/SubLayerFields.h"

#include <QJsonArray>
#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcCutSettingJson, "corvane.cutsetting.json")

const QLatin1StringView kSubLayers = "SubLayers"_L1;
const QLatin1StringView kEnableCutThrough = "enableCutThrough"_L1;

// JSON cannot hold "nan", but a number beyond the float range would turn into
// an infinite speed or power: refuse it, say which key held it, keep the value.
bool readField(const QJsonObject& object, QLatin1StringView key, float& value)
{
    if (readJsonFloat(object, key, value))
        return true;
    const QJsonValue stored = object.value(key);
    if (stored.isDouble())
        qCWarning(lcCutSettingJson).noquote() << QStringLiteral("Cut setting key '%1': %2 is not a usable number; kept %3")
                                                     .arg(key)
                                                     .arg(stored.toDouble())
                                                     .arg(value);
    return false;
}

template <typename T>
bool readField(const QJsonObject& object, QLatin1StringView key, T& value)
{
    return readJsonValue(object, key, value);
}

// A kind stored by name: an unknown name or a value that is no text keeps the value.
template <typename Kind>
void readNamedField(const QJsonObject& object, QLatin1StringView key, const SubLayerField& field, Kind& value)
{
    QString name;
    if (readJsonString(object, key, name))
        fieldValueFromName(field, name, value);
}

// A value without a name writes nothing.
template <typename Kind>
void writeNamedField(JsonObjectBuilder& object, const SubLayerField& field, Kind value)
{
    const QString name = fieldValueName(field, value);
    if (!name.isEmpty())
        object.insert(field.key, name);
}

// Byte order of keys, the order of the builder and of the toolkit's object.
bool keyBefore(QLatin1StringView a, QLatin1StringView b)
{
    return std::string_view(a.data(), size_t(a.size())) < std::string_view(b.data(), size_t(b.size()));
}

// Which fields of a table (by their place in it) the object has a member
// for. A reader given an absent key changes nothing and says nothing, so the
// readers skip those: a layer holds a few of the hundred keys, and each
// look-up is a search of the object. Each member of the object is looked up
// in the table's keys instead, sorted once.
using PresentFields = std::bitset<128>;
// The parameter set's fields, then the setting's own (a layer's object holds
// both): a table and a field's place in it.
enum class FieldTable { Set, Setting };
struct FieldKey {
    QLatin1StringView key;
    FieldTable table;
    size_t place;
};
using FieldKeys = std::vector<FieldKey>;

template <typename Field>
void appendFieldKeys(FieldKeys& keys, FieldTable table, size_t& place, std::span<const Field> fields)
{
    for (const Field& field : fields)
        keys.push_back({field.key, table, place++});
}

FieldKeys sortedFieldKeys(FieldKeys keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const FieldKey& a, const FieldKey& b) { return keyBefore(a.key, b.key); });
    return keys;
}

const FieldKeys& setFieldKeys()
{
    static const FieldKeys keys = [] {
        FieldKeys all;
        size_t place = 0;
        appendFieldKeys(all, FieldTable::Set, place, subLayerFields());
        Q_ASSERT(place <= PresentFields().size());
        return sortedFieldKeys(std::move(all));
    }();
    return keys;
}

// The set's fields, and the setting's head fields, then its tail fields.
const FieldKeys& layerFieldKeys()
{
    static const FieldKeys keys = [] {
        FieldKeys all;
        size_t place = 0;
        appendFieldKeys(all, FieldTable::Set, place, subLayerFields());
        place = 0;
        appendFieldKeys(all, FieldTable::Setting, place, cutSettingHeadFields());
        appendFieldKeys(all, FieldTable::Setting, place, cutSettingTailFields());
        Q_ASSERT(place <= PresentFields().size());
        return sortedFieldKeys(std::move(all));
    }();
    return keys;
}

struct PresentLayerFields {
    PresentFields set;
    PresentFields setting;
};

// Calls read with the place of each field present, in the table's order: a
// layer holds a few of the hundred fields, so only those are visited.
template <typename Read>
void forEachPresent(const PresentFields& present, Read&& read)
{
    static_assert(PresentFields().size() == 128);
    static const PresentFields lowWord(~0ULL);
    const uint64_t words[] = {(present & lowWord).to_ullong(), (present >> 64).to_ullong()};
    for (size_t word = 0; word < std::size(words); ++word) {
        for (uint64_t bits = words[word]; bits != 0; bits &= bits - 1)
            read(word * 64 + size_t(std::countr_zero(bits)));
    }
}

// One walk of the object's members, each key made once, for both tables.
PresentLayerFields presentFields(const QJsonObject& object, const FieldKeys& keys)
{
    PresentLayerFields present;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString key = it.key();
        auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                   [](const FieldKey& a, const QString& k) { return k.compare(a.key) > 0; });
        for (; at != keys.end() && key == at->key; ++at)
            (at->table == FieldTable::Set ? present.set : present.setting).set(at->place);
    }
    return present;
}

void readSubLayerField(const QJsonObject& object, QLatin1StringView key, const SubLayerField& field, SubLayer& set)
{
    std::visit(Overloaded{
                   [&](int SubLayer::*member) { readField(object, key, set.*member); },
                   [&](LeadStyle SubLayer::*member) { readNamedField(object, key, field, set.*member); },
                   [&](ScanOptimisation SubLayer::*member) { readNamedField(object, key, field, set.*member); },
                   [&](float SubLayer::*member) {
                       float value = set.*member;
                       if (!readField(object, key, value))
                           return;
                       if (subLayerValueUsable(member, value))
                           set.*member = value;
                       else
                           qCWarning(lcCutSettingJson).noquote()
                               << QStringLiteral("Cut setting key '%1': %2 is not usable; kept %3")
                                      .arg(key)
                                      .arg(value)
                                      .arg(set.*member);
                   },
                   [&](auto member) { readField(object, key, set.*member); },
               },
               field.member);
}

void writeSubLayerField(JsonObjectBuilder& object, const SubLayerField& field, const SubLayer& set)
{
    std::visit(Overloaded{
                   [&](int SubLayer::*member) { writeJsonValue(object, field.key, set.*member); },
                   [&](LeadStyle SubLayer::*member) { writeNamedField(object, field, set.*member); },
                   [&](ScanOptimisation SubLayer::*member) { writeNamedField(object, field, set.*member); },
                   [&](auto member) { writeJsonValue(object, field.key, set.*member); },
               },
               field.member);
}

// Present and not null: a bool sets its value, anything else counts as false.
bool readPresentFlag(const QJsonObject& object, QLatin1StringView key, bool& value)
{
    const QJsonValue stored = object.value(key);
    if (stored.isUndefined() || stored.isNull())
        return false;
    value = stored.isBool() && stored.toBool();
    return true;
}

void readSettingField(const QJsonObject& object, const CutSettingField& field, CutSetting& setting)
{
    if (field.rule == CutSettingField::DitherName) {
        QString name;
        if (readJsonString(object, field.key, name))
            ditherModeFromFileName(name, setting.ditherMode);
        return;
    }
    std::visit([&](auto member) { readField(object, field.key, cutSettingValue(setting, member)); }, field.member);
}

bool readsField(const CutSettingField& field, const CutSetting& setting)
{
    if (field.key == "frame"_L1 || field.key == "doOutput"_L1)
        return false; // they depend on the type, see readCutSettingJson
    const bool imageOnly = field.rule == CutSettingField::ImageDiffers || field.rule == CutSettingField::DitherName;
    return !imageOnly || setting.IsImage();
}

void readFurtherSets(const QJsonObject& object, CutSetting& setting)
{
    const QJsonValue stored = object.value(kSubLayers);
    if (!stored.isArray())
        return;
    std::map<int, SubLayer> byIndex;
    for (const QJsonValue& element : stored.toArray()) {
        if (!element.isObject())
            continue;
        SubLayer set;
        const int index = set.ReadJson(element.toObject());
        if (set.type == CutType_ScanCut)
            set.type = CutType_Scan; // the retired combination is never kept as a type
        if (index >= 1)
            byIndex[index] = set;
    }
    for (const auto& [index, set] : byIndex)
        setting.subLayers.append(set);
}

// The separate cut pass of the retired Scan+Cut type, from its "post_" keys.
SubLayer legacyCutPass(const QJsonObject& object)
{
    SubLayer pass;
    readPresentFlag(object, "post_enableCutThrough"_L1, pass.enableCutThroughStart);
    pass.enableCutThroughEnd = pass.enableCutThroughStart;
    for (const SubLayerField& field : subLayerFields()) {
        if (!isLegacyPostField(QString(field.key), false))
            continue;
        const QByteArray key = "post_" + QByteArray(field.key.data(), field.key.size());
        readSubLayerField(object, QLatin1StringView(key), field, pass);
    }
    pass.type = CutType_Cut;
    return pass;
}

CutSetting* chooseRecord(const QString& type, int index, CutSetting* target, std::unique_ptr<CutSetting>& scratch)
{
    if (target) {
        target->Reset();
        if (index < layerPaletteSize)
            target->setLayer(layerColors()[index]);
        return target;
    }
    const QList<CutSetting*>& table = type == "Image"_L1 ? imageLayerSettings() : layerSettings();
    if (index >= table.size()) {
        scratch = std::make_unique<CutSetting>();
        return scratch.get();
    }
    table[index]->Reset();
    return table[index];
}

void makeToolLayer(CutSetting& setting, int index)
{
    setting.Reset();
    setting.name = toolLayerName(index);
    setting.subLayers = sharedTableSets(CutType_Tool); // a fresh set of the tool type
    setting.frame = true;
    setting.hide = false;
    setting.doOutput = false;
}

// The same value, floats bit for bit (0 and -0 are written differently).
template <typename T>
bool sameValue(const T& a, const T& b)
{
    if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == sizeof(uint32_t));
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
    } else if constexpr (std::is_same_v<T, QString>) {
        return a == b && a.isNull() == b.isNull();
    } else {
        return a == b;
    }
}

// A layer's first set as read: a fresh set of a type the tables share is the
// tables' shared set of that type (copied on write, as a fresh table
// setting's), so that a save writes it from the members found once for that
// set instead of comparing each field. The read started from a fresh set and
// changed only the type, the two cut-through flags and the fields the object
// holds, so those are all that can differ from the shared set.
void takeFirstSet(CutSetting& setting, SubLayer&& read, const PresentFields& present)
{
    const int type = read.type;
    bool fresh = type == CutType_Cut || type == CutType_Image || type == CutType_Tool;
    const SubLayer& shared = sharedTableSets(type).constFirst();
    fresh = fresh && read.enableCutThroughStart == shared.enableCutThroughStart &&
            read.enableCutThroughEnd == shared.enableCutThroughEnd;
    const std::span<const SubLayerField> fields = subLayerFields();
    forEachPresent(present, [&](size_t place) {
        fresh = fresh && std::visit([&](auto member) { return sameValue(read.*member, shared.*member); },
                                    fields[place].member);
    });
    if (fresh)
        setting.subLayers = sharedTableSets(type);
    else
        setting.Params() = std::move(read);
}

// One member of a written object: a field of the setting or of its first
// parameter set, or one the writer makes itself.
struct WrittenMember {
    enum Kind { Type, Index, SettingField, SetField, FurtherSets };
    QLatin1StringView key;
    Kind kind;
    const CutSettingField* settingField = nullptr;
    const SubLayerField* setField = nullptr;
};
using WrittenMembers = std::vector<WrittenMember>;

// The members in key order, as the builder orders them: emitted so, they
// need no sort there (each layer's members were sorted, then merged with a
// buffer of their own). No key is written twice.
WrittenMembers inKeyOrder(WrittenMembers members)
{
    const auto before = [](const WrittenMember& a, const WrittenMember& b) { return keyBefore(a.key, b.key); };
    std::sort(members.begin(), members.end(), before);
    Q_ASSERT(std::adjacent_find(members.begin(), members.end(), [&](const WrittenMember& a, const WrittenMember& b) {
                 return !before(a, b);
             }) == members.end());
    return members;
}

void appendSetFields(WrittenMembers& members)
{
    for (const SubLayerField& field : subLayerFields())
        members.push_back({field.key, WrittenMember::SetField, nullptr, &field});
}

// A parameter set's object: "type", "index" and its fields.
const WrittenMembers& setMembers()
{
    static const WrittenMembers members = [] {
        WrittenMembers all{{"type"_L1, WrittenMember::Type}, {"index"_L1, WrittenMember::Index}};
        appendSetFields(all);
        return inKeyOrder(std::move(all));
    }();
    return members;
}

// A layer's object: "index", the setting's fields, its first set's "type"
// (which the setting's own type is) and fields, and the further sets.
const WrittenMembers& layerMembers()
{
    static const WrittenMembers members = [] {
        WrittenMembers all{{"index"_L1, WrittenMember::Index}, {"type"_L1, WrittenMember::Type},
                           {kSubLayers, WrittenMember::FurtherSets}};
        for (const auto fields : {cutSettingHeadFields(), cutSettingTailFields()}) {
            for (const CutSettingField& field : fields)
                all.push_back({field.key, WrittenMember::SettingField, &field});
        }
        appendSetFields(all);
        return inKeyOrder(std::move(all));
    }();
    return members;
}

// A fresh set's values are left out.
bool setFieldIsWritten(const SubLayerField& field, const SubLayer& set)
{
    static const SubLayer defaults;
    return fieldIsWritten(field, set, defaults, true);
}

void writeSetField(JsonObjectBuilder& object, const SubLayerField& field, const SubLayer& set)
{
    if (setFieldIsWritten(field, set))
        writeSubLayerField(object, field, set);
}

// The members of a layer whose parameter sets are still one of the tables'
// shared fresh ones (most layers of a save): the layer's members without
// the set's fields that it leaves out, found once for the process instead of
// comparing every field of the same set with a fresh set's at every layer.
// The shared sets never change, so neither does what they write.
struct SharedSetsMembers {
    const QList<SubLayer>* sets = nullptr;
    WrittenMembers members;
};

const WrittenMembers* sharedSetsMembers(const QList<SubLayer>& sets)
{
    static const std::array<SharedSetsMembers, 3> known = [] {
        std::array<SharedSetsMembers, 3> all;
        const int types[] = {CutType_Cut, CutType_Image, CutType_Tool};
        for (size_t i = 0; i < all.size(); ++i) {
            all[i].sets = &sharedTableSets(types[i]);
            const SubLayer& set = all[i].sets->constFirst();
            for (const WrittenMember& member : layerMembers()) {
                if (member.kind != WrittenMember::SetField || setFieldIsWritten(*member.setField, set))
                    all[i].members.push_back(member);
            }
        }
        return all;
    }();
    for (const SharedSetsMembers& entry : known) {
        if (sets.constData() == entry.sets->constData() && sets.size() == entry.sets->size())
            return &entry.members;
    }
    return nullptr;
}

// A fresh setting's values are left out.
void writeSettingField(JsonObjectBuilder& object, const CutSettingField& field, const CutSetting& setting, bool withHidden)
{
    static const CutSetting defaults;
    if (!cutSettingFieldIsWritten(field, setting, defaults) || (field.rule == CutSettingField::Hidden && !withHidden))
        return;
    if (field.rule == CutSettingField::DitherName)
        object.insert(field.key, ditherModeFileNameView(setting.ditherMode));
    else
        std::visit([&](auto member) { writeJsonValue(object, field.key, cutSettingValue(setting, member)); },
                   field.member);
}

void writeFurtherSets(JsonObjectBuilder& object, const QList<SubLayer>& subLayers)
{
    if (subLayers.size() < 2)
        return;
    JsonArrayBuilder further;
    further.reserve(subLayers.size() - 1);
    for (int i = 1; i < subLayers.size(); ++i) {
        JsonObjectBuilder set;
        subLayers[i].writeJsonMembers(set, i);
        further.append(std::move(set));
    }
    object.insert(kSubLayers, std::move(further));
}

} // namespace

void SubLayer::WriteJson(QJsonObject& object, int index) const
{
    JsonObjectBuilder members;
    writeJsonMembers(members, index);
    members.addTo(object);
}

void SubLayer::writeJsonMembers(JsonObjectBuilder& object, int index) const
{
    for (const WrittenMember& member : setMembers()) {
        switch (member.kind) {
        case WrittenMember::Type: object.insert(member.key, cutTypeNameView(type)); break;
        case WrittenMember::Index:
            if (index >= 0)
                writeJsonValue(object, member.key, index);
            break;
        case WrittenMember::SetField: writeSetField(object, *member.setField, *this); break;
        case WrittenMember::SettingField:
        case WrittenMember::FurtherSets: break; // not members of a set
        }
    }
}

int SubLayer::ReadJson(const QJsonObject& object)
{
    return readJsonMembers(object, presentFields(object, setFieldKeys()).set);
}

int SubLayer::readJsonMembers(const QJsonObject& object, const std::bitset<128>& present)
{
    QString typeText;
    if (readJsonString(object, "type"_L1, typeText))
        cutTypeFromName(typeText, type);
    const std::span<const SubLayerField> fields = subLayerFields();
    forEachPresent(present, [&](size_t place) { readSubLayerField(object, fields[place].key, fields[place], *this); });
    bool cutThrough = false;
    if (readPresentFlag(object, kEnableCutThrough, cutThrough)) {
        enableCutThroughStart = cutThrough;
        enableCutThroughEnd = cutThrough;
    }
    int index = -1;
    readJsonInt(object, "index"_L1, index);
    return index;
}

void CutSetting::WriteJson(QJsonObject& object, bool withHidden) const
{
    JsonObjectBuilder members;
    writeJsonMembers(members, withHidden);
    members.addTo(object);
}

void CutSetting::writeJsonMembers(JsonObjectBuilder& object, bool withHidden) const
{
    const int index = layer ? layer->index : 0;
    if (isToolLayerRecord(layer)) {
        // In key order.
        if (frame)
            writeJsonValue(object, "frame"_L1, true);
        writeJsonValue(object, "hide"_L1, withHidden && hide);
        writeJsonValue(object, "index"_L1, index);
        object.insert("name"_L1, toolLayerName(index));
        if (priority != -1)
            writeJsonValue(object, "priority"_L1, priority);
        object.insert("type"_L1, cutTypeNameView(ConstParams().type));
        return;
    }
    const SubLayer& first = ConstParams();
    const WrittenMembers* shared = sharedSetsMembers(subLayers);
    for (const WrittenMember& member : shared ? *shared : layerMembers()) {
        switch (member.kind) {
        case WrittenMember::Type: object.insert(member.key, cutTypeNameView(first.type)); break;
        case WrittenMember::Index: writeJsonValue(object, member.key, index); break;
        case WrittenMember::SettingField: writeSettingField(object, *member.settingField, *this, withHidden); break;
        case WrittenMember::SetField:
            if (shared)
                writeSubLayerField(object, *member.setField, first); // written by the shared sets
            else
                writeSetField(object, *member.setField, first);
            break;
        case WrittenMember::FurtherSets: writeFurtherSets(object, subLayers); break;
        }
    }
}

namespace {

// What the read sets in a setting just reset, besides what chooseRecord and
// makeToolLayer set: the first set as read, the fields present, the output
// flags, the further sets.
void readLayerMembers(const QJsonObject& object, CutSetting& setting, SubLayer&& first, const PresentLayerFields& present)
{
    const bool retiredCombination = first.type == CutType_ScanCut;
    if (retiredCombination)
        first.type = CutType_Scan;
    takeFirstSet(setting, std::move(first), present.set);

    // The head fields, then the tail fields, as layerFieldKeys counts them.
    const std::span<const CutSettingField> head = cutSettingHeadFields();
    const std::span<const CutSettingField> tail = cutSettingTailFields();
    forEachPresent(present.setting, [&](size_t place) {
        const CutSettingField& field = place < head.size() ? head[place] : tail[place - head.size()];
        if (readsField(field, setting))
            readSettingField(object, field, setting);
    });
    setting.frame = true;
    if (setting.IsTool()) {
        setting.doOutput = false;
        readJsonBool(object, "frame"_L1, setting.frame);
    } else {
        readJsonBool(object, "doOutput"_L1, setting.doOutput);
    }
    readFurtherSets(object, setting);
    if (retiredCombination && setting.subLayers.size() == 1)
        setting.subLayers.append(legacyCutPass(object));
}

// A fresh setting of a colour place of the tables: what it writes and what
// reading that into the place sets. Most layers of a document are the
// tables' fresh ones (a user sets a few): such a layer is written from here
// instead of field by field, and its object read from here instead of a
// search of its keys and a read of each field. Found once a process by the
// writer and the reader themselves: the fresh settings never change.
struct FreshLayer {
    CutSetting setting; // the fresh setting's values: its fields and sets
    JsonWrittenObject written;
    PresentFields settingFields; // those the written object holds
    CutSetting read;             // reset, then the written object read into it
};
using FreshLayers = std::vector<std::unique_ptr<const FreshLayer>>;

template <typename Visit>
void forEachSettingField(Visit&& visit)
{
    for (const auto fields : {cutSettingHeadFields(), cutSettingTailFields()}) {
        for (const CutSettingField& field : fields)
            visit(field);
    }
}

FreshLayers freshLayersOf(const QList<CutSetting*>& table)
{
    FreshLayers layers;
    for (qsizetype index = 0; index < std::min<qsizetype>(table.size(), firstToolSlot); ++index) {
        auto fresh = std::make_unique<FreshLayer>();
        const CutSetting& source = *table[index];
        fresh->setting.subLayers = source.subLayers;
        forEachSettingField([&](const CutSettingField& field) {
            std::visit([&](auto member) { cutSettingValue(fresh->setting, member) = cutSettingValue(source, member); },
                       field.member);
        });
        JsonObjectBuilder object;
        source.writeJsonMembers(object, false);
        JsonObjectBuilder text;
        source.writeJsonMembers(text, false);
        fresh->written.object = object.take();
        text.writeIndented(fresh->written.text, 0);
        const PresentLayerFields present = presentFields(fresh->written.object, layerFieldKeys());
        SubLayer first;
        first.readJsonMembers(fresh->written.object, present.set);
        fresh->read.Reset();
        readLayerMembers(fresh->written.object, fresh->read, std::move(first), present);
        fresh->settingFields = present.setting;
        layers.push_back(std::move(fresh));
    }
    return layers;
}

// The fresh layer of a place, or null for the tool slots, the array layer and
// an index beyond its table.
const FreshLayer* freshLayer(bool image, int index)
{
    static const std::array<FreshLayers, 2> layers = [] {
        const LayerTables fresh;
        return std::array<FreshLayers, 2>{freshLayersOf(fresh.vector), freshLayersOf(fresh.image)};
    }();
    const FreshLayers& table = layers[image ? 1 : 0];
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)].get() : nullptr;
}

// What reading the fresh object sets in a setting just reset, copied.
void takeFreshRead(CutSetting& setting, const FreshLayer& fresh)
{
    setting.subLayers = fresh.read.subLayers; // the tables' shared sets, as the read leaves them
    const std::span<const CutSettingField> head = cutSettingHeadFields();
    const std::span<const CutSettingField> tail = cutSettingTailFields();
    forEachPresent(fresh.settingFields, [&](size_t place) {
        const CutSettingField& field = place < head.size() ? head[place] : tail[place - head.size()];
        if (readsField(field, setting))
            std::visit([&](auto member) { cutSettingValue(setting, member) = cutSettingValue(fresh.read, member); },
                       field.member);
    });
    setting.frame = fresh.read.frame;
    setting.doOutput = fresh.read.doOutput;
}

} // namespace

const JsonWrittenObject* freshLayerWriting(const CutSetting& setting)
{
    if (!setting.layer || isToolLayerRecord(setting.layer))
        return nullptr;
    // A fresh layer's sets are the tables' shared ones of its type.
    const bool image = setting.subLayers.constData() == sharedTableSets(CutType_Image).constData();
    const FreshLayer* fresh = freshLayer(image, setting.layer->index);
    if (!fresh || setting.subLayers.constData() != fresh->setting.subLayers.constData() ||
        setting.subLayers.size() != fresh->setting.subLayers.size())
        return nullptr;
    // The writer reads no more of a setting than its sets, its index and these.
    bool same = true;
    forEachSettingField([&](const CutSettingField& field) {
        same = same && std::visit([&](auto member) {
                           return sameValue(cutSettingValue(setting, member), cutSettingValue(fresh->setting, member));
                       },
                                  field.member);
    });
    return same ? &fresh->written : nullptr;
}

void readCutSettingJson(const QJsonObject& object, CutSetting* target)
{
    QString type;
    readJsonString(object, "type"_L1, type);
    int index = -1;
    readJsonInt(object, "index"_L1, index);
    index = clampStoredLayerIndex(index);

    std::unique_ptr<CutSetting> scratch; // for an index beyond the table: read, then dropped
    const FreshLayer* fresh = target ? nullptr : freshLayer(type == "Image"_L1, index);
    CutSetting& setting = *chooseRecord(type, index, target, scratch);
    if (fresh && object == fresh->written.object) {
        takeFreshRead(setting, *fresh);
        return;
    }
    const PresentLayerFields present = presentFields(object, layerFieldKeys());
    SubLayer first; // read from a fresh set, as the setting's own after the reset
    first.readJsonMembers(object, present.set);
    if (index >= firstToolSlot) {
        makeToolLayer(setting, index);
        return;
    }
    readLayerMembers(object, setting, std::move(first), present);
}
