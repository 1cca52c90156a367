#include "cutsettings/CutSettingXml.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/CutSettingFields.h"
#include "image/DitherMode.h"
#include "cutsettings/LayerTables.h"
#include "base/Overloaded.h"
#include "base/ProjectLoadWarnings.h"
#include "cutsettings/SubLayerFields.h"
#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QLatin1StringView kSubLayer = "SubLayer"_L1;
const QLatin1StringView kEnableCutThrough = "enableCutThrough"_L1;
const QLatin1StringView kPostPrefix = "post_"_L1;

// A value without a name writes nothing.
template <typename Kind>
void writeNamedField(QXmlStreamWriter& writer, const QString& key, const SubLayerField& field, Kind value)
{
    const QString text = fieldValueName(field, value);
    if (!text.isEmpty())
        writeXmlString(writer, key, text);
}

// An unknown name keeps the value.
template <typename Kind>
void readNamedField(QXmlStreamReader& reader, const SubLayerField& field, Kind& value)
{
    QString name;
    readXmlValueString(reader, name);
    fieldValueFromName(field, name, value);
}

void writeSubLayerField(QXmlStreamWriter& writer, const SubLayerField& field, const SubLayer& set)
{
    const QString key(field.key);
    std::visit(Overloaded{
                   [&](LeadStyle SubLayer::*member) { writeNamedField(writer, key, field, set.*member); },
                   [&](ScanOptimisation SubLayer::*member) { writeNamedField(writer, key, field, set.*member); },
                   [&](auto member) { writeXmlString(writer, key, xmlValueText(set.*member)); },
               },
               field.member);
}

void readSubLayerField(QXmlStreamReader& reader, const SubLayerField& field, SubLayer& set)
{
    std::visit(Overloaded{
                   [&](int SubLayer::*member) { readXmlValueInt(reader, set.*member); },
                   [&](LeadStyle SubLayer::*member) { readNamedField(reader, field, set.*member); },
                   [&](ScanOptimisation SubLayer::*member) { readNamedField(reader, field, set.*member); },
                   [&](float SubLayer::*member) {
                       float value = set.*member;
                       if (!readXmlValue(reader, value))
                           return;
                       if (subLayerValueUsable(member, value)) {
                           set.*member = value;
                           return;
                       }
                       ProjectLoadWarnings::add(
                           QCoreApplication::translate("CutSettingXml", "Line %0 : '%1' = %2 is not usable; kept %3")
                               .arg(QString::number(reader.lineNumber()), QString(field.key), xmlValueText(value),
                                    xmlValueText(set.*member)));
                   },
                   [&](auto member) { readXmlValue(reader, set.*member); },
               },
               field.member);
}

// "enableCutThrough" of older files sets both cut-through flags.
void readEnableCutThrough(QXmlStreamReader& reader, SubLayer& set)
{
    bool enabled = false;
    if (readXmlValueBool(reader, enabled)) {
        set.enableCutThroughStart = enabled;
        set.enableCutThroughEnd = enabled;
    }
}

// The type named by a "type" attribute; the retired Scan+Cut reads as Scan.
bool typeFromAttribute(const QString& text, int& type, bool* retired = nullptr)
{
    int parsed = 0;
    if (!cutTypeFromName(text, parsed))
        return false;
    if (retired)
        *retired = parsed == CutType_ScanCut;
    type = parsed == CutType_ScanCut ? int(CutType_Scan) : parsed;
    return true;
}

void warn(const char* sourceText, const QString& a, const QString& b)
{
    ProjectLoadWarnings::add(QCoreApplication::translate("CutSettingXml", sourceText).arg(a, b));
}

// Reads one setting element, following its "index" into the layer tables when
// no target was given.
class SettingReader
{
public:
    SettingReader(QXmlStreamReader& reader, CutSetting* target)
        : reader(reader), target(target), current(target)
    {
        typeText = reader.attributes().value("type"_L1).toString();
        imageTable = reader.name() == "CutSetting_Img"_L1;
    }

    void read()
    {
        while (reader.readNextStartElement()) {
            if (!readChild())
                return;
            finishXmlElement(reader);
        }
        if (current)
            finish();
    }

private:
    // False when the whole element has been skipped.
    bool readChild()
    {
        const QString key = reader.name().toString();
        if (key == "index"_L1)
            return readIndex();
        if (key == kSubLayer) {
            current ? readSubLayer() : reader.skipCurrentElement();
        } else if (isSettingLevelKey(key)) {
            if (current)
                readSettingKey(key);
        } else if (current) {
            current->Params().ReadXml(reader);
        } else {
            warn(QT_TRANSLATE_NOOP("CutSettingXml", "Invalid XML format for CutSetting %0 at line %1"), key,
                 QString::number(reader.lineNumber()));
        }
        return true;
    }

    static bool isSettingLevelKey(const QString& key)
    {
        return findCutSettingField(key) || key == "tabsEnabled"_L1 || key.startsWith(kPostPrefix);
    }

    bool readIndex()
    {
        int index = -1;
        readXmlValueInt(reader, index);
        if (index < 0 && !target) {
            finishXmlElement(reader);
            reader.skipCurrentElement();
            return false;
        }
        index = clampStoredLayerIndex(index);
        if (!target)
            placeInTable(index);
        rememberedIndex = index;
        if (index >= firstToolSlot) {
            current->name = toolLayerName(index);
            current->Params().type = CutType_Tool;
        } else {
            applyTypeAttribute();
        }
        return true;
    }

    void placeInTable(int index)
    {
        const QList<CutSetting*>& table = imageTable ? imageLayerSettings() : layerSettings();
        if (index < table.size()) {
            current = table[index];
        } else {
            scratch = std::make_unique<CutSetting>();
            current = scratch.get();
        }
        current->Reset();
    }

    void applyTypeAttribute()
    {
        int type = 0;
        bool retired = false;
        if (!typeFromAttribute(typeText, type, &retired))
            return;
        if (type == CutType_Tool) {
            // Only the tool slots are tool layers; naming a colour slot as one gives nonsense.
            warn(QT_TRANSLATE_NOOP("CutSettingXml", "Line %0 : Tool type ignored for layer index %1"),
                 QString::number(reader.lineNumber()), QString::number(rememberedIndex));
            return;
        }
        current->Params().type = type;
        retiredCombination = retired;
    }

    void readSettingKey(const QString& key)
    {
        if (key == "tabsEnabled"_L1) {
            readXmlValueBool(reader, current->Params().tabsEnabled);
        } else if (key.startsWith(kPostPrefix)) {
            readPostKey(QStringView(key).mid(kPostPrefix.size()));
        } else {
            readSettingField(*findCutSettingField(key));
        }
    }

    void readSettingField(const CutSettingField& field)
    {
        if (field.rule == CutSettingField::DitherName) {
            QString name;
            readXmlValueString(reader, name);
            ditherModeFromFileName(name, current->ditherMode);
            return;
        }
        std::visit([&](auto member) { readXmlValue(reader, cutSettingValue(*current, member)); }, field.member);
    }

    void readPostKey(QStringView fieldKey)
    {
        if (fieldKey == kEnableCutThrough)
            readEnableCutThrough(reader, postSet);
        else if (isLegacyPostField(fieldKey, true))
            readSubLayerField(reader, *findSubLayerField(fieldKey), postSet);
    }

    void readSubLayer()
    {
        SubLayer set;
        const int index = set.ReadXmlElement(reader);
        if (index >= 1)
            furtherSets[index] = set;
    }

    void finish()
    {
        for (const auto& [index, set] : furtherSets)
            current->subLayers.append(set);
        if (retiredCombination && current->subLayers.size() == 1 && postSet.differsFrom(SubLayer())) {
            postSet.type = CutType_Cut;
            current->subLayers.append(postSet);
        }
        if (current->IsTool())
            makeToolLayer();
    }

    // A tool layer keeps only its frame, hidden state and place in the order.
    void makeToolLayer()
    {
        const bool frame = current->frame;
        const bool hide = current->hide;
        const int priority = current->priority;
        current->Reset();
        if (rememberedIndex >= firstToolSlot)
            current->name = toolLayerName(rememberedIndex);
        current->Params().type = CutType_Tool;
        current->frame = frame;
        current->hide = hide;
        current->priority = priority;
        current->doOutput = false;
    }

    QXmlStreamReader& reader;
    CutSetting* const target;
    CutSetting* current;
    std::unique_ptr<CutSetting> scratch; // for an index beyond the table: read, then dropped
    QString typeText;
    bool imageTable = false;
    int rememberedIndex = -1;
    bool retiredCombination = false;
    SubLayer postSet;                    // the retired separate cut pass
    std::map<int, SubLayer> furtherSets; // by their stored index
};

void writeToolContent(const CutSetting& setting, QXmlStreamWriter& writer, int index, const CutSetting& defaults)
{
    writeXmlString(writer, "name"_L1, toolLayerName(index));
    writeXmlBoolIfChanged(writer, "hide"_L1, setting.hide, defaults.hide);
    writeXmlBoolIfChanged(writer, "frame"_L1, setting.frame, defaults.frame);
    if (setting.priority != -1)
        writeXmlString(writer, "priority"_L1, xmlValueText(setting.priority));
}

void writeSettingFields(const CutSetting& setting, QXmlStreamWriter& writer, std::span<const CutSettingField> fields,
                        const CutSetting& defaults)
{
    for (const CutSettingField& field : fields) {
        if (!cutSettingFieldIsWritten(field, setting, defaults))
            continue;
        if (field.rule == CutSettingField::DitherName) {
            writeXmlString(writer, field.key, ditherModeFileName(setting.ditherMode));
            continue;
        }
        std::visit([&](auto member) { writeXmlString(writer, field.key, xmlValueText(cutSettingValue(setting, member))); },
                   field.member);
    }
}

} // namespace

void SubLayer::WriteXml(QXmlStreamWriter& writer, int index) const
{
    if (index >= 0) {
        writer.writeAttribute("type"_L1, cutTypeName(type));
        writer.writeAttribute("index"_L1, QString::number(index));
    }
    const SubLayer defaults;
    for (const SubLayerField& field : subLayerFields()) {
        if (fieldIsWritten(field, *this, defaults, false))
            writeSubLayerField(writer, field, *this);
    }
}

void SubLayer::ReadXml(QXmlStreamReader& reader)
{
    const QString key = reader.name().toString();
    if (key == kEnableCutThrough) {
        readEnableCutThrough(reader, *this);
        return;
    }
    if (const SubLayerField* field = findSubLayerField(key))
        readSubLayerField(reader, *field, *this);
}

int SubLayer::ReadXmlElement(QXmlStreamReader& reader)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    typeFromAttribute(attributes.value("type"_L1).toString(), type);
    const int index = attributes.value("index"_L1).toInt();
    while (reader.readNextStartElement()) {
        ReadXml(reader);
        finishXmlElement(reader);
    }
    return index;
}

void CutSetting::WriteXml(QXmlStreamWriter& writer) const
{
    const CutSetting defaults;
    const int index = layer ? layer->index : 0;
    writer.writeAttribute("type"_L1, TypeName());
    writeXmlString(writer, "index"_L1, xmlValueText(index));
    if (isToolLayerRecord(layer)) {
        writeToolContent(*this, writer, index, defaults);
        return;
    }
    writeSettingFields(*this, writer, cutSettingHeadFields(), defaults);
    ConstParams().WriteXml(writer, -1);
    writeSettingFields(*this, writer, cutSettingTailFields(), defaults);
    for (int i = 1; i < subLayers.size(); ++i) {
        writer.writeStartElement(kSubLayer);
        subLayers[i].WriteXml(writer, i);
        writer.writeEndElement();
    }
}

void readCutSettingXml(QXmlStreamReader& reader, CutSetting* target)
{
    SettingReader(reader, target).read();
}
