#pragma once

#include "cutsettings/SubLayer.h"

#include <QString>

#include <span>
#include <type_traits>
#include <variant>

// The stored fields of a parameter set, in the order the XML writer produces
// them, with how each is written. The XML and JSON forms and the comparison
// walk this one table, so a field added here is stored, read and compared
// everywhere. "type" is handled by the forms themselves.
struct SubLayerField {
    enum Rule {
        Differs,     // written when it differs from a default set
        Always,      // always written
        LeadDiffers, // lead group: only for Cut sets with lead-in or lead-out, then when it differs
        LeadAlways,  // lead group: only for such sets, then always
        JsonOnly,    // the XML writer leaves it out (its reader takes it); JSON writes it when it differs
    };
    using Member = std::variant<bool SubLayer::*, int SubLayer::*, float SubLayer::*, QString SubLayer::*,
                                LeadStyle SubLayer::*, ScanOptimisation SubLayer::*>;

    QLatin1StringView key;
    Member member;
    Rule rule = Differs;
    // For a kind stored by name: the names by value. A value without a name writes nothing.
    std::span<const char* const> names = {};
};

std::span<const SubLayerField> subLayerFields();
// The field stored under the key, or null.
const SubLayerField* findSubLayerField(QStringView key);
// Whether the field holds different values in a and b (a NaN float always differs).
bool fieldDiffers(const SubLayerField& field, const SubLayer& a, const SubLayer& b);
// Whether the set's stored form (JSON or XML) holds the field, by its rule.
bool fieldIsWritten(const SubLayerField& field, const SubLayer& set, const SubLayer& defaults, bool json);

// Whether a number read for a float field can be kept: the cut speed must be
// above 0 (a job at a speed of 0 or below would never end, or run backwards in
// the time estimate). Non-finite numbers are refused by the readers already.
bool subLayerValueUsable(float SubLayer::*member, float value);

// The name of a named field's value, or empty when it has none.
QString fieldValueName(const SubLayerField& field, int value);
template <typename Kind>
    requires std::is_enum_v<Kind>
QString fieldValueName(const SubLayerField& field, Kind value)
{
    return fieldValueName(field, static_cast<int>(value));
}
// The value named by the text; false (and the value kept) for an unknown name.
bool fieldValueFromName(const SubLayerField& field, const QString& name, int& value);
template <typename Kind>
    requires std::is_enum_v<Kind>
bool fieldValueFromName(const SubLayerField& field, const QString& name, Kind& value)
{
    int number = 0;
    if (!fieldValueFromName(field, name, number))
        return false;
    value = static_cast<Kind>(number); // a name's index is a value of its kind (see the name tables)
    return true;
}

// The fields that the retired separate cut pass ("post_" keys) may set. The XML
// form also carried the pass settings numPasses, zPerPass and anglePerPass.
// "enableCutThrough" is handled by the readers themselves.
bool isLegacyPostField(QStringView fieldKey, bool xml);
