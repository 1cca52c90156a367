#include "cutsettings/CutSettingFields.h"

#include "image/DitherMode.h"

namespace {

using namespace Qt::Literals::StringLiterals;
using C = CutSetting;
using T = TabParams;
using F = CutSettingField;

const CutSettingField kHead[] = {
    {"name"_L1, &C::name, F::Always},
    {"LinkPath"_L1, &C::LinkPath, F::NotEmpty},
};

const CutSettingField kTail[] = {
    {"priority"_L1, &C::priority, F::NotMinusOne},
    {"doOutput"_L1, &C::doOutput},
    {"hide"_L1, &C::hide, F::Hidden},
    {"globalRepeat"_L1, &C::globalRepeat},
    {"manualTabs"_L1, &T::manualTabs},
    {"tabSize"_L1, &T::tabSize},
    {"tabCount"_L1, &T::tabCount},
    {"tabCountMax"_L1, &T::tabCountMax},
    {"limitMaxTabs"_L1, &T::limitMaxTabs},
    {"tabSpacing"_L1, &T::tabSpacing},
    {"skipInnerTabs"_L1, &T::skipInnerTabs},
    {"tabsUseSpacing"_L1, &T::tabsUseSpacing},
    {"tabCutPower"_L1, &T::tabCutPower},
    {"usePen"_L1, &C::usePen},
    {"cellsPerInch"_L1, &C::cellsPerInch},
    {"halftoneAngle"_L1, &C::halftoneAngle},
    {"negative"_L1, &C::negative, F::ImageDiffers},
    {"passThrough"_L1, &C::passThrough, F::ImageDiffers},
    {"ditherMode"_L1, &C::ditherMode, F::DitherName},
    {"cleanupPass"_L1, &C::cleanupPass, F::ImageDiffers},
    {"dpi"_L1, &C::dpi, F::ImageDiffers},
    {"linkDPItoInterval"_L1, &C::linkDPItoInterval, F::ImageDiffers},
    {"frame"_L1, &C::frame, F::ReadOnly},
};

bool differs(const CutSettingField& field, const CutSetting& a, const CutSetting& b)
{
    return std::visit([&](auto member) { return !(cutSettingValue(a, member) == cutSettingValue(b, member)); },
                      field.member);
}

} // namespace

std::span<const CutSettingField> cutSettingHeadFields()
{
    return kHead;
}

std::span<const CutSettingField> cutSettingTailFields()
{
    return kTail;
}

const CutSettingField* findCutSettingField(QStringView key)
{
    for (const auto fields : {cutSettingHeadFields(), cutSettingTailFields()}) {
        for (const CutSettingField& field : fields) {
            if (key == field.key)
                return &field;
        }
    }
    return nullptr;
}

bool cutSettingFieldIsWritten(const CutSettingField& field, const CutSetting& setting, const CutSetting& defaults)
{
    switch (field.rule) {
    case CutSettingField::Always:
        return true;
    case CutSettingField::NotEmpty:
        return !setting.LinkPath.isEmpty();
    case CutSettingField::NotMinusOne:
        return setting.priority != -1;
    case CutSettingField::Differs:
    case CutSettingField::Hidden:
        return differs(field, setting, defaults);
    case CutSettingField::ImageDiffers:
        return setting.IsImage() && differs(field, setting, defaults);
    case CutSettingField::DitherName:
        return setting.IsImage() && !ditherModeFileNameView(setting.ditherMode).isEmpty();
    case CutSettingField::ReadOnly:
        return false;
    }
    return false;
}

bool isToolLayerRecord(const LayerRecord* record)
{
    return record && (record->kind == LayerRecord::ToolSlot || record->index >= firstToolSlot);
}

QString toolLayerName(int index)
{
    return QStringLiteral("T%1").arg(index - (firstToolSlot - 1));
}

int clampStoredLayerIndex(int index)
{
    if (index < 0)
        return 0;
    if (index > firstToolSlot + 1)
        return index % 2 ? firstToolSlot + 1 : firstToolSlot;
    return index;
}
