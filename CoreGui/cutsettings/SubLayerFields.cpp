#include "cutsettings/SubLayerFields.h"

#include <QHash>

namespace {

using namespace Qt::Literals::StringLiterals;
using S = SubLayer;
using F = SubLayerField;

// Indexed by the kinds' values.
const char* const kLeadStyleNames[] = {"line", "arc"};
const char* const kScanOptNames[] = {"individual", "byGroup", "mergeAll"};
static_assert(std::size(kLeadStyleNames) == static_cast<size_t>(LeadStyle::Arc) + 1);
static_assert(std::size(kScanOptNames) == static_cast<size_t>(ScanOptimisation::MergeAll) + 1);

const SubLayerField kFields[] = {
    {"suboutput"_L1, &S::suboutput},
    {"minPower"_L1, &S::minPower},
    {"maxPower"_L1, &S::maxPower, F::Always},
    {"minPower2"_L1, &S::minPower2},
    {"maxPower2"_L1, &S::maxPower2, F::Always},
    {"speed"_L1, &S::speed, F::Always},
    {"defaultSpeed"_L1, &S::defaultSpeed},
    {"defaultPower1"_L1, &S::defaultPower1, F::JsonOnly},
    {"defaultPower2"_L1, &S::defaultPower2, F::JsonOnly},
    {"kerf"_L1, &S::kerf},
    {"zOffset"_L1, &S::zOffset},
    {"uOffset"_L1, &S::uOffset},
    {"enableLaser1"_L1, &S::enableLaser1},
    {"enableLaser2"_L1, &S::enableLaser2},
    {"startDelay"_L1, &S::startDelay},
    {"endDelay"_L1, &S::endDelay},
    {"throughPower"_L1, &S::throughPower},
    {"throughPower2"_L1, &S::throughPower2},
    {"enableCutThroughStart"_L1, &S::enableCutThroughStart},
    {"enableCutThroughEnd"_L1, &S::enableCutThroughEnd},
    {"frequency"_L1, &S::frequency},
    {"overrideFrequency"_L1, &S::overrideFrequency},
    {"fiberPulseWidth"_L1, &S::fiberPulseWidth},
    {"PPI"_L1, &S::PPI},
    {"enablePPI"_L1, &S::enablePPI},
    {"QPulseWidth"_L1, &S::QPulseWidth},
    {"LaserOn_TC"_L1, &S::LaserOn_TC},
    {"LaserOff_TC"_L1, &S::LaserOff_TC},
    {"End_TC"_L1, &S::End_TC},
    {"Polygon_TC"_L1, &S::Polygon_TC},
    {"JumpSpeed"_L1, &S::JumpSpeed},
    {"MinJumpDelay"_L1, &S::MinJumpDelay},
    {"MaxJumpDelay"_L1, &S::MaxJumpDelay},
    {"JumpDistLimit"_L1, &S::JumpDistLimit},
    {"wobbleStep"_L1, &S::wobbleStep},
    {"wobbleSize"_L1, &S::wobbleSize},
    {"wobbleEnable"_L1, &S::wobbleEnable},
    {"useAltSource"_L1, &S::useAltSource},
    {"OverrideGalvoTimings"_L1, &S::OverrideGalvoTimings},
    {"runBlower"_L1, &S::runBlower},
    {"autoBlower"_L1, &S::autoBlower},
    {"blowerSpeedOverride"_L1, &S::blowerSpeedOverride},
    {"blowerSpeedPercent"_L1, &S::blowerSpeedPercent},
    {"overcut"_L1, &S::overcut},
    {"rampLength"_L1, &S::rampLength},
    {"rampOuter"_L1, &S::rampOuter},
    {"numPasses"_L1, &S::numPasses},
    {"zPerPass"_L1, &S::zPerPass},
    {"anglePerPass"_L1, &S::anglePerPass},
    {"perforate"_L1, &S::perforate},
    {"perfLen"_L1, &S::perfLen},
    {"perfSkip"_L1, &S::perfSkip},
    {"dotMode"_L1, &S::dotMode},
    {"dotTime"_L1, &S::dotTime},
    {"dotSpacing"_L1, &S::dotSpacing},
    {"leadIn"_L1, &S::leadIn, F::LeadDiffers},
    {"leadOut"_L1, &S::leadOut, F::LeadDiffers},
    {"leadLength"_L1, &S::leadLength, F::LeadAlways},
    {"leadAngle"_L1, &S::leadAngle, F::LeadAlways},
    {"leadStyle"_L1, &S::leadStyle, F::LeadAlways, kLeadStyleNames},
    {"scanOpt"_L1, &S::scanOpt, F::Differs, kScanOptNames},
    {"bidir"_L1, &S::bidir},
    {"crossHatch"_L1, &S::crossHatch},
    {"overscan"_L1, &S::overscan},
    {"overscanPercent"_L1, &S::overscanPercent},
    {"dccValue"_L1, &S::dccValue},
    {"dotWidth"_L1, &S::dotWidth},
    {"useDotCorrection"_L1, &S::useDotCorrection},
    {"isCleanup"_L1, &S::isCleanup},
    {"floodFill"_L1, &S::floodFill},
    {"interval"_L1, &S::interval},
    {"angle"_L1, &S::angle},
    {"autoRotate"_L1, &S::autoRotate},
    {"tabsEnabled"_L1, &S::tabsEnabled},
    {"subname"_L1, &S::subname},
    {"forceConstantPower"_L1, &S::forceConstantPower},
};

const QLatin1StringView kPostFields[] = {
    "minPower"_L1,   "maxPower"_L1,     "defaultPower1"_L1, "minPower2"_L1,    "maxPower2"_L1,
    "defaultPower2"_L1, "speed"_L1,     "defaultSpeed"_L1,  "kerf"_L1,         "zOffset"_L1,
    "enableLaser1"_L1, "enableLaser2"_L1, "perforate"_L1,   "perfLen"_L1,      "perfSkip"_L1,
    "dotMode"_L1,    "dotTime"_L1,      "dotSpacing"_L1,    "startDelay"_L1,   "endDelay"_L1,
    "throughPower"_L1, "throughPower2"_L1, "enableCutThroughStart"_L1, "enableCutThroughEnd"_L1,
};
const QLatin1StringView kXmlOnlyPostFields[] = {"numPasses"_L1, "zPerPass"_L1, "anglePerPass"_L1};

template <typename Key, size_t N>
bool contains(const Key (&list)[N], QStringView key)
{
    for (const Key& entry : list) {
        if (key == entry)
            return true;
    }
    return false;
}

} // namespace

std::span<const SubLayerField> subLayerFields()
{
    return kFields;
}

const SubLayerField* findSubLayerField(QStringView key)
{
    static const QHash<QString, const SubLayerField*> byKey = [] {
        QHash<QString, const SubLayerField*> map;
        for (const SubLayerField& field : kFields)
            map.insert(QString(field.key), &field);
        return map;
    }();
    return byKey.value(key.toString(), nullptr);
}

bool fieldIsWritten(const SubLayerField& field, const SubLayer& set, const SubLayer& defaults, bool json)
{
    switch (field.rule) {
    case SubLayerField::Always:
        return true;
    case SubLayerField::LeadAlways:
        return set.writesLeadGroup();
    case SubLayerField::LeadDiffers:
        return set.writesLeadGroup() && fieldDiffers(field, set, defaults);
    case SubLayerField::JsonOnly:
        return json && fieldDiffers(field, set, defaults);
    case SubLayerField::Differs:
        return fieldDiffers(field, set, defaults);
    }
    return false;
}

bool fieldDiffers(const SubLayerField& field, const SubLayer& a, const SubLayer& b)
{
    return std::visit([&](auto member) { return !(a.*member == b.*member); }, field.member);
}

QString fieldValueName(const SubLayerField& field, int value)
{
    if (value < 0 || size_t(value) >= field.names.size())
        return QString();
    return QString::fromLatin1(field.names[size_t(value)]);
}

bool fieldValueFromName(const SubLayerField& field, const QString& name, int& value)
{
    for (size_t i = 0; i < field.names.size(); ++i) {
        if (name == QLatin1StringView(field.names[i])) {
            value = int(i);
            return true;
        }
    }
    return false;
}

bool subLayerValueUsable(float SubLayer::*member, float value)
{
    return member != &SubLayer::speed || value > 0.0f;
}

bool isLegacyPostField(QStringView fieldKey, bool xml)
{
    return contains(kPostFields, fieldKey) || (xml && contains(kXmlOnlyPostFields, fieldKey));
}
