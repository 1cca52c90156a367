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

#include <map>
#include <memory>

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
    setting.Params().type = CutType_Tool;
    setting.frame = true;
    setting.hide = false;
    setting.doOutput = false;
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
    object.insert("type"_L1, cutTypeName(type));
    if (index >= 0)
        writeJsonValue(object, "index"_L1, index);
    static const SubLayer defaults;
    for (const SubLayerField& field : subLayerFields()) {
        if (fieldIsWritten(field, *this, defaults, true))
            writeSubLayerField(object, field, *this);
    }
}

int SubLayer::ReadJson(const QJsonObject& object)
{
    QString typeText;
    if (readJsonString(object, "type"_L1, typeText))
        cutTypeFromName(typeText, type);
    for (const SubLayerField& field : subLayerFields())
        readSubLayerField(object, field.key, field, *this);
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
    object.insert("type"_L1, TypeName());
    writeJsonValue(object, "index"_L1, index);
    if (isToolLayerRecord(layer)) {
        object.insert("name"_L1, toolLayerName(index));
        writeJsonValue(object, "hide"_L1, withHidden && hide);
        if (frame)
            writeJsonValue(object, "frame"_L1, true);
        if (priority != -1)
            writeJsonValue(object, "priority"_L1, priority);
        return;
    }
    // A fresh setting's values, which are left out.
    static const CutSetting defaults;
    for (const auto fields : {cutSettingHeadFields(), cutSettingTailFields()}) {
        for (const CutSettingField& field : fields) {
            if (!cutSettingFieldIsWritten(field, *this, defaults) || (field.rule == CutSettingField::Hidden && !withHidden))
                continue;
            if (field.rule == CutSettingField::DitherName)
                object.insert(field.key, ditherModeFileName(ditherMode));
            else
                std::visit([&](auto member) { writeJsonValue(object, field.key, cutSettingValue(*this, member)); },
                           field.member);
        }
    }
    ConstParams().writeJsonMembers(object, -1);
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

void readCutSettingJson(const QJsonObject& object, CutSetting* target)
{
    QString type;
    readJsonString(object, "type"_L1, type);
    int index = -1;
    readJsonInt(object, "index"_L1, index);
    index = clampStoredLayerIndex(index);

    std::unique_ptr<CutSetting> scratch; // for an index beyond the table: read, then dropped
    CutSetting& setting = *chooseRecord(type, index, target, scratch);
    setting.Params().ReadJson(object);
    if (index >= firstToolSlot) {
        makeToolLayer(setting, index);
        return;
    }
    const bool retiredCombination = setting.ConstParams().type == CutType_ScanCut;
    if (retiredCombination)
        setting.Params().type = CutType_Scan;

    for (const auto fields : {cutSettingHeadFields(), cutSettingTailFields()}) {
        for (const CutSettingField& field : fields) {
            if (readsField(field, setting))
                readSettingField(object, field, setting);
        }
    }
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
