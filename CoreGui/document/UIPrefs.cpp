#include "document/UIPrefs.h"

#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <utility>

namespace {

using BoolField = bool UIPrefs::*;
using IntField = int UIPrefs::*;

// The optimisation fields by key, in the order they are written.
constexpr std::array<std::pair<const char*, IntField>, 4> intFields{{
    {"Optimize_ByLayer", &UIPrefs::Optimize_ByLayer},
    {"Optimize_ByGroup", &UIPrefs::Optimize_ByGroup},
    {"Optimize_ByPriority", &UIPrefs::Optimize_ByPriority},
    {"Optimize_WhichDirection", &UIPrefs::Optimize_WhichDirection},
}};
constexpr std::array<std::pair<const char*, BoolField>, 9> boolFields{{
    {"Optimize_InnerToOuter", &UIPrefs::Optimize_InnerToOuter},
    {"Optimize_ByDirection", &UIPrefs::Optimize_ByDirection},
    {"Optimize_ReduceTravel", &UIPrefs::Optimize_ReduceTravel},
    {"Optimize_HideBacklash", &UIPrefs::Optimize_HideBacklash},
    {"Optimize_ReduceDirChanges", &UIPrefs::Optimize_ReduceDirChanges},
    {"Optimize_ChooseCorners", &UIPrefs::Optimize_ChooseCorners},
    {"Optimize_AllowReverse", &UIPrefs::Optimize_AllowReverse},
    {"Optimize_RemoveOverlaps", &UIPrefs::Optimize_RemoveOverlaps},
    {"Optimize_OptimalEntryPoint", &UIPrefs::Optimize_OptimalEntryPoint},
}};
constexpr std::array<std::pair<const char*, BoolField>, 2> selectionFields{{
    {"Optimize_CutSelected", &UIPrefs::Optimize_CutSelected},
    {"Optimize_UseSelectedOrigin", &UIPrefs::Optimize_UseSelectedOrigin},
}};
constexpr std::array<std::pair<const char*, IntField>, 3> originFields{{
    {"CutOrigin", &UIPrefs::CutOrigin},
    {"AlignH", &UIPrefs::AlignH},
    {"AlignV", &UIPrefs::AlignV},
}};
// Largest valid code of each origin field: four origin modes, three anchors.
constexpr std::array<int, 3> originMax{3, 2, 2};

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

bool pref(const char* name)
{
    return projectPreferences().boolValue(key(name));
}

void writeValue(QXmlStreamWriter& writer, const char* name, const QString& text)
{
    writer.writeStartElement(key(name));
    writer.writeAttribute(QStringLiteral("Value"), text);
    writer.writeEndElement();
}

// Reads the element into field when its name is one of the table's.
template <typename Table, typename Object>
bool readFrom(const Table& table, QXmlStreamReader& reader, Object& object)
{
    for (const auto& [name, member] : table) {
        if (reader.name() == QLatin1String(name)) {
            readXmlValue(reader, object.*member);
            return true;
        }
    }
    return false;
}

} // namespace

UIPrefs::UIPrefs()
{
    const ProjectPreferences& prefs = projectPreferences();
    for (const auto& [name, member] : intFields)
        this->*member = prefs.intValue(key(name));
    for (const auto& [name, member] : boolFields)
        this->*member = prefs.boolValue(key(name));
    for (const auto& [name, member] : selectionFields)
        this->*member = prefs.boolValue(key(name));
    for (const auto& [name, member] : originFields)
        this->*member = prefs.intValue(key(name));
    Optimize_OverlapDist = prefs.floatValue(QStringLiteral("Optimize_OverlapDist"));
}

UIPrefs::UIPrefs(const UIPrefs& other)
{
    copyFrom(other);
}

UIPrefs& UIPrefs::operator=(const UIPrefs& other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

void UIPrefs::copyFrom(const UIPrefs& other)
{
    for (const auto& [name, member] : intFields)
        this->*member = other.*member;
    for (const auto& [name, member] : boolFields)
        this->*member = other.*member;
    for (const auto& [name, member] : originFields)
        this->*member = other.*member;
    Optimize_OverlapDist = other.Optimize_OverlapDist;
    Optimize_CutSelected = other.cutSelected();
    Optimize_UseSelectedOrigin = other.useSelectedOrigin();
}

bool UIPrefs::WriteXml(QXmlStreamWriter& writer) const
{
    if (pref("SaveSelectionPrefsToProject")) {
        for (const auto& [name, member] : selectionFields)
            writeValue(writer, name, xmlValueText(this->*member));
    }
    if (pref("SaveJobOriginPrefsToProject")) {
        for (const auto& [name, member] : originFields)
            writeValue(writer, name, xmlValueText(this->*member));
    }
    for (const auto& [name, member] : intFields)
        writeValue(writer, name, xmlValueText(this->*member));
    for (const auto& [name, member] : boolFields)
        writeValue(writer, name, xmlValueText(this->*member));
    writeValue(writer, "Optimize_OverlapDist", xmlValueText(Optimize_OverlapDist));
    return true;
}

bool UIPrefs::ReadXml(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        if (!readFrom(intFields, reader, *this) && !readFrom(boolFields, reader, *this)
            && !readFrom(selectionFields, reader, *this)) {
            if (reader.name() == u"Optimize_OverlapDist") {
                readXmlValueFloat(reader, Optimize_OverlapDist);
            } else {
                for (size_t i = 0; i < originFields.size(); ++i) {
                    if (reader.name() == QLatin1String(originFields[i].first))
                        readJobOrigin(reader, this->*originFields[i].second, originMax[i]);
                }
            }
        }
        // Value readers stop on the start (attribute form) or on the end (text form).
        finishXmlElement(reader);
    }
    return true;
}

void UIPrefs::readJobOrigin(QXmlStreamReader& reader, int& field, int maxValue)
{
    int value = 0;
    if (!readXmlValueInt(reader, value) || !pref("SaveJobOriginPrefsToProject"))
        return;
    if (value < 0 || value > maxValue) {
        ProjectLoadWarnings::add(QStringLiteral("Line %1 : Value out of range for '%2' = '%3'")
                                     .arg(reader.lineNumber())
                                     .arg(reader.name().toString())
                                     .arg(value));
        return;
    }
    field = value;
    projectPreferences().setValue(reader.name().toString(), value);
}

bool UIPrefs::equals(const UIPrefs& other) const
{
    if (other.cutSelected() != Optimize_CutSelected || other.useSelectedOrigin() != Optimize_UseSelectedOrigin)
        return false;
    for (const auto& [name, member] : intFields) {
        if (this->*member != other.*member)
            return false;
    }
    for (const auto& [name, member] : boolFields) {
        if (this->*member != other.*member)
            return false;
    }
    for (const auto& [name, member] : originFields) {
        if (this->*member != other.*member)
            return false;
    }
    return Optimize_OverlapDist == other.Optimize_OverlapDist;
}

// Into the record and the preference of the same key.
template <typename T>
static void store(T& field, const char* name, T value)
{
    field = value;
    projectPreferences().setValue(key(name), value);
}

void UIPrefs::setCutOrigin(int mode)
{
    store(CutOrigin, "CutOrigin", mode);
}

void UIPrefs::setAlignH(int value)
{
    store(AlignH, "AlignH", value);
}

void UIPrefs::setAlignV(int value)
{
    store(AlignV, "AlignV", value);
}

void UIPrefs::setCutSelected(bool on)
{
    store(Optimize_CutSelected, "Optimize_CutSelected", on);
}

void UIPrefs::setUseSelectedOrigin(bool on)
{
    store(Optimize_UseSelectedOrigin, "Optimize_UseSelectedOrigin", on);
}

bool UIPrefs::cutSelected() const
{
    return Optimize_CutSelected || pref("Optimize_CutSelected");
}

bool UIPrefs::useSelectedOrigin() const
{
    return Optimize_UseSelectedOrigin || pref("Optimize_UseSelectedOrigin");
}
