#pragma once

#include "cutsettings/CutSetting.h"

#include <QString>

#include <span>
#include <variant>

// The stored values of a CutSetting itself (its first parameter set, "index",
// "type" and the further sets are handled by the forms), in the order the
// writers produce them, with when each is written. Both forms walk this table.
struct CutSettingField {
    enum Rule {
        Always,       // always written
        NotEmpty,     // a text written unless empty
        NotMinusOne,  // written unless -1 (priority: -1 means unused)
        Differs,      // written when it differs from a default setting
        Hidden,       // the hidden flag: as Differs, JSON only when asked for
        ImageDiffers, // image layers only, when it differs
        DitherName,   // image layers only, always, by its file name (nothing for a mode without one)
        ReadOnly,     // never written for an ordinary layer, but read
    };
    using Member = std::variant<bool CutSetting::*, int CutSetting::*, float CutSetting::*, QString CutSetting::*,
                                bool TabParams::*, int TabParams::*, float TabParams::*>;

    QLatin1StringView key;
    Member member;
    Rule rule = Differs;
};

// Fields written before the first parameter set ("name", "LinkPath").
std::span<const CutSettingField> cutSettingHeadFields();
// Fields written after it.
std::span<const CutSettingField> cutSettingTailFields();
// The field stored under the key (head or tail), or null.
const CutSettingField* findCutSettingField(QStringView key);

// Whether the field belongs to the written form of the setting for this value.
bool cutSettingFieldIsWritten(const CutSettingField& field, const CutSetting& setting, const CutSetting& defaults);

// The value a field addresses, in the setting or in its edited tab block.
template <typename T>
T& cutSettingValue(CutSetting& setting, T CutSetting::*member)
{
    return setting.*member;
}
template <typename T>
T& cutSettingValue(CutSetting& setting, T TabParams::*member)
{
    return setting.tabs.*member;
}
template <typename T>
const T& cutSettingValue(const CutSetting& setting, T CutSetting::*member)
{
    return setting.*member;
}
template <typename T>
const T& cutSettingValue(const CutSetting& setting, T TabParams::*member)
{
    return setting.tabs.*member;
}

// Palette slots 30 and 31 hold the tool layers "T1" and "T2".
constexpr int firstToolSlot = 30;
// Whether the stored forms treat the setting's record as a tool layer.
bool isToolLayerRecord(const LayerRecord* record);
// "T1" for slot 30, "T2" for slot 31.
QString toolLayerName(int index);
// A stored index brought into the palette: above 31, odd indexes give 31 and even 30.
int clampStoredLayerIndex(int index);
