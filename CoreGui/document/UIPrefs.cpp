#include "document/UIPrefs.h"

#include "base/ProjectLoadWarnings.h"
#include "document/ProjectPreferences.h"
#include "base/XmlValueReader.h"
#include "base/XmlValueWriter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <string>
#include <utility>

namespace {

using BoolField = bool UIPrefs::*;
using IntField = int UIPrefs::*;

// The optimisation fields by key, in the order they are written.
constexpr std::array<std::pair<const char16_t*, IntField>, 4> intFields{{
    {u"Optimize_ByLayer", &UIPrefs::Optimize_ByLayer},
    {u"Optimize_ByGroup", &UIPrefs::Optimize_ByGroup},
    {u"Optimize_ByPriority", &UIPrefs::Optimize_ByPriority},
    {u"Optimize_WhichDirection", &UIPrefs::Optimize_WhichDirection},
}};
constexpr std::array<std::pair<const char16_t*, BoolField>, 9> boolFields{{
    {u"Optimize_InnerToOuter", &UIPrefs::Optimize_InnerToOuter},
    {u"Optimize_ByDirection", &UIPrefs::Optimize_ByDirection},
    {u"Optimize_ReduceTravel", &UIPrefs::Optimize_ReduceTravel},
    {u"Optimize_HideBacklash", &UIPrefs::Optimize_HideBacklash},
    {u"Optimize_ReduceDirChanges", &UIPrefs::Optimize_ReduceDirChanges},
    {u"Optimize_ChooseCorners", &UIPrefs::Optimize_ChooseCorners},
    {u"Optimize_AllowReverse", &UIPrefs::Optimize_AllowReverse},
    {u"Optimize_RemoveOverlaps", &UIPrefs::Optimize_RemoveOverlaps},
    {u"Optimize_OptimalEntryPoint", &UIPrefs::Optimize_OptimalEntryPoint},
}};
constexpr std::array<std::pair<const char16_t*, BoolField>, 2> selectionFields{{
    {u"Optimize_CutSelected", &UIPrefs::Optimize_CutSelected},
    {u"Optimize_UseSelectedOrigin", &UIPrefs::Optimize_UseSelectedOrigin},
}};
constexpr std::array<std::pair<const char16_t*, IntField>, 3> originFields{{
    {u"CutOrigin", &UIPrefs::CutOrigin},
    {u"AlignH", &UIPrefs::AlignH},
    {u"AlignV", &UIPrefs::AlignV},
}};
// Largest valid code of each origin field: four origin modes, three anchors.
constexpr std::array<int, 3> originMax{3, 2, 2};

// A key names the literal's characters, so that looking a field up allocates nothing.
QString key(const char16_t* name)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(name), qsizetype(std::char_traits<char16_t>::length(name)));
}

bool pref(const char16_t* name)
{
    return projectPreferences().boolValue(key(name));
}

void writeValue(QXmlStreamWriter& writer, const char16_t* name, const QString& text)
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
        if (reader.name() == QStringView(name)) {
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
    if (pref(u"SaveSelectionPrefsToProject")) {
        for (const auto& [name, member] : selectionFields)
            writeValue(writer, name, xmlValueText(this->*member));
    }
    if (pref(u"SaveJobOriginPrefsToProject")) {
        for (const auto& [name, member] : originFields)
            writeValue(writer, name, xmlValueText(this->*member));
    }
    for (const auto& [name, member] : intFields)
        writeValue(writer, name, xmlValueText(this->*member));
    for (const auto& [name, member] : boolFields)
        writeValue(writer, name, xmlValueText(this->*member));
    writeValue(writer, u"Optimize_OverlapDist", xmlValueText(Optimize_OverlapDist));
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
                    if (reader.name() == QStringView(originFields[i].first))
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
    if (!readXmlValueInt(reader, value) || !pref(u"SaveJobOriginPrefsToProject"))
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
static void store(T& field, const char16_t* name, T value)
{
    field = value;
    projectPreferences().setValue(key(name), value);
}

void UIPrefs::setCutOrigin(int mode)
{
    store(CutOrigin, u"CutOrigin", mode);
}

void UIPrefs::setAlignH(int value)
{
    store(AlignH, u"AlignH", value);
}

void UIPrefs::setAlignV(int value)
{
    store(AlignV, u"AlignV", value);
}

void UIPrefs::setCutSelected(bool on)
{
    store(Optimize_CutSelected, u"Optimize_CutSelected", on);
}

void UIPrefs::setUseSelectedOrigin(bool on)
{
    store(Optimize_UseSelectedOrigin, u"Optimize_UseSelectedOrigin", on);
}

bool UIPrefs::cutSelected() const
{
    return Optimize_CutSelected || pref(u"Optimize_CutSelected");
}

bool UIPrefs::useSelectedOrigin() const
{
    return Optimize_UseSelectedOrigin || pref(u"Optimize_UseSelectedOrigin");
}
