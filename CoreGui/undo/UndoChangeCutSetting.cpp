#include "undo/UndoChangeCutSetting.h"

#include "cutsettings/CutSetting.h"
#include "cutsettings/DifferingFields.h"
#include "base/LaserEvent.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

enum class Kind { None, Int, Float, Bool, Text };

// Where a field lives: a member of the parameter set or of the setting itself.
using Member = std::variant<std::monostate, int SubLayer::*, float SubLayer::*, bool SubLayer::*,
                            ScanOptimisation SubLayer::*, LeadStyle SubLayer::*, int CutSetting::*,
                            float CutSetting::*, bool CutSetting::*, QString CutSetting::*>;

struct FieldInfo {
    Kind kind;
    Member member;
    const char* undoName;
};

const char* const unnamed = QT_TRANSLATE_NOOP("QObject", "Set cut ???");

// Indexed by field id. The frequency is a whole number kept as a float in the
// command (truncated toward zero when written).
const FieldInfo fieldTable[] = {
    {Kind::Int, &SubLayer::type, QT_TRANSLATE_NOOP("QObject", "Set cut type")},
    {Kind::Text, &CutSetting::name, QT_TRANSLATE_NOOP("QObject", "Set cut name")},
    {Kind::Float, &SubLayer::minPower, QT_TRANSLATE_NOOP("QObject", "Set cut min power")},
    {Kind::Float, &SubLayer::maxPower, QT_TRANSLATE_NOOP("QObject", "Set cut max power")},
    {Kind::Bool, &SubLayer::defaultPower1, QT_TRANSLATE_NOOP("QObject", "Set cut default power")},
    {Kind::Float, &SubLayer::minPower2, QT_TRANSLATE_NOOP("QObject", "Set cut min power 2")},
    {Kind::Float, &SubLayer::maxPower2, QT_TRANSLATE_NOOP("QObject", "Set cut max power 2")},
    {Kind::Bool, &SubLayer::defaultPower2, QT_TRANSLATE_NOOP("QObject", "Set cut default power 2")},
    {Kind::Float, &SubLayer::speed, QT_TRANSLATE_NOOP("QObject", "Set cut speed")},
    {Kind::Bool, &SubLayer::defaultSpeed, QT_TRANSLATE_NOOP("QObject", "Set cut default speed")},
    {Kind::Float, &SubLayer::kerf, QT_TRANSLATE_NOOP("QObject", "Set cut kerf offset")},
    {Kind::Float, &SubLayer::zOffset, QT_TRANSLATE_NOOP("QObject", "Set cut Z Offset")},
    {Kind::Float, &SubLayer::uOffset, QT_TRANSLATE_NOOP("QObject", "Set cut U Offset")},
    {Kind::Float, &SubLayer::overcut, QT_TRANSLATE_NOOP("QObject", "Set over-cut distance")},
    {Kind::Int, &SubLayer::scanOpt, QT_TRANSLATE_NOOP("QObject", "Set scan optimization")},
    {Kind::Int, &CutSetting::globalRepeat, QT_TRANSLATE_NOOP("QObject", "Set cut repeat count")},
    {Kind::Bool, &CutSetting::frame, QT_TRANSLATE_NOOP("QObject", "Set cut frame flag")},
    {Kind::Bool, &CutSetting::doOutput, QT_TRANSLATE_NOOP("QObject", "Set cut output flag")},
    {Kind::Bool, &CutSetting::hide, QT_TRANSLATE_NOOP("QObject", "Set cut hide flag")},
    {Kind::Bool, &SubLayer::runBlower, QT_TRANSLATE_NOOP("QObject", "Set cut run blower flag")},
    {Kind::Bool, &SubLayer::autoBlower, QT_TRANSLATE_NOOP("QObject", "Set cut automatic blower flag")},
    {Kind::Bool, &SubLayer::bidir, QT_TRANSLATE_NOOP("QObject", "Set cut bidirectional flag")},
    {Kind::Bool, &SubLayer::crossHatch, QT_TRANSLATE_NOOP("QObject", "Set cut cross-hatch flag")},
    {Kind::Bool, &SubLayer::overscan, unnamed},
    {Kind::Float, &SubLayer::overscanPercent, QT_TRANSLATE_NOOP("QObject", "Set cut overscan percentage")},
    {Kind::Float, &SubLayer::dotWidth, QT_TRANSLATE_NOOP("QObject", "Set cut dot width")},
    {Kind::Bool, &SubLayer::useDotCorrection, QT_TRANSLATE_NOOP("QObject", "Set cut dot correction")},
    {Kind::None, {}, unnamed},
    {Kind::Bool, &SubLayer::floodFill, QT_TRANSLATE_NOOP("QObject", "Set cut flood-fill flag")},
    {Kind::Bool, &SubLayer::enableLaser1, QT_TRANSLATE_NOOP("QObject", "Set enable laser 1 flag")},
    {Kind::Bool, &SubLayer::enableLaser2, QT_TRANSLATE_NOOP("QObject", "Set enable laser 2 flag")},
    {Kind::Int, &SubLayer::numPasses, QT_TRANSLATE_NOOP("QObject", "Set cut passes")},
    {Kind::Float, &SubLayer::zPerPass, QT_TRANSLATE_NOOP("QObject", "Set cut z-move per pass")},
    {Kind::Float, &SubLayer::anglePerPass, QT_TRANSLATE_NOOP("QObject", "Set cut angle per pass")},
    {Kind::Bool, &SubLayer::autoRotate, QT_TRANSLATE_NOOP("QObject", "Set auto-rotate flag")},
    {Kind::Float, &SubLayer::interval, QT_TRANSLATE_NOOP("QObject", "Set scan interval")},
    {Kind::Float, &SubLayer::angle, QT_TRANSLATE_NOOP("QObject", "Set scan angle")},
    {Kind::Bool, &CutSetting::negative, QT_TRANSLATE_NOOP("QObject", "Set scan negative flag")},
    {Kind::Bool, &CutSetting::passThrough, QT_TRANSLATE_NOOP("QObject", "Set scan pass-through flag")},
    {Kind::Int, &CutSetting::ditherMode, QT_TRANSLATE_NOOP("QObject", "Set scan mode")},
    {Kind::Float, &CutSetting::dpi, QT_TRANSLATE_NOOP("QObject", "Set scan DPI")},
    {Kind::Bool, &SubLayer::leadIn, QT_TRANSLATE_NOOP("QObject", "Set Lead-In")},
    {Kind::Bool, &SubLayer::leadOut, QT_TRANSLATE_NOOP("QObject", "Set Lead-Out")},
    {Kind::Float, &SubLayer::leadAngle, QT_TRANSLATE_NOOP("QObject", "Set Lead Angle")},
    {Kind::Float, &SubLayer::leadLength, QT_TRANSLATE_NOOP("QObject", "Set Lead Length")},
    {Kind::Int, &SubLayer::leadStyle, QT_TRANSLATE_NOOP("QObject", "Set Lead Style")},
    {Kind::None, {}, unnamed}, // 46 to 50 are only produced by the comparison
    {Kind::None, {}, unnamed},
    {Kind::None, {}, unnamed},
    {Kind::None, {}, unnamed},
    {Kind::None, {}, unnamed},
    {Kind::Bool, &CutSetting::usePen, unnamed},
    {Kind::Float, &SubLayer::frequency, QT_TRANSLATE_NOOP("QObject", "Set Frequency")},
    {Kind::Float, &SubLayer::QPulseWidth, QT_TRANSLATE_NOOP("QObject", "Set Q-Pulse Width")},
    {Kind::Text, &CutSetting::LinkPath, nullptr}, // named by the direction of the change
};

const FieldInfo noField{Kind::None, {}, unnamed};

const FieldInfo& fieldInfo(int id)
{
    constexpr int count = int(std::size(fieldTable));
    return id >= 0 && id < count ? fieldTable[id] : noField;
}

bool isSubLayerField(const FieldInfo& info)
{
    return std::holds_alternative<int SubLayer::*>(info.member) || std::holds_alternative<float SubLayer::*>(info.member)
        || std::holds_alternative<bool SubLayer::*>(info.member)
        || std::holds_alternative<ScanOptimisation SubLayer::*>(info.member)
        || std::holds_alternative<LeadStyle SubLayer::*>(info.member);
}

Kind kindOf(const UndoChangeCutSetting::Value& value)
{
    switch (value.index()) {
    case 1: return Kind::Int;
    case 2: return Kind::Float;
    case 3: return Kind::Bool;
    case 4: return Kind::Text;
    }
    return Kind::None;
}

int truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    constexpr float lowest = float(std::numeric_limits<int>::min());
    constexpr float highest = 2147483520.0f; // largest float below 2^31
    return int(std::trunc(std::clamp(value, lowest, highest)));
}

template <typename T>
T& fieldRef(CutSetting& setting, int, T CutSetting::*member)
{
    return setting.*member;
}

template <typename T>
T& fieldRef(CutSetting& setting, int subLayer, T SubLayer::*member)
{
    return setting.subLayers[subLayer].*member; // detaches a shared list first
}

template <typename T>
const T& fieldRef(const CutSetting& setting, int, T CutSetting::*member)
{
    return setting.*member;
}

template <typename T>
const T& fieldRef(const CutSetting& setting, int subLayer, T SubLayer::*member)
{
    return setting.subLayers.at(subLayer).*member;
}

UndoChangeCutSetting::Value readField(const CutSetting& setting, int subLayer, const FieldInfo& info)
{
    return std::visit(
        [&](auto member) -> UndoChangeCutSetting::Value {
            if constexpr (std::is_same_v<decltype(member), std::monostate>) {
                return {};
            } else {
                const auto& ref = fieldRef(setting, subLayer, member);
                using T = std::decay_t<decltype(ref)>;
                if constexpr (std::is_enum_v<T>) {
                    return static_cast<int>(ref); // the command holds a kind by its number
                } else {
                    if constexpr (std::is_same_v<T, int>) {
                        if (info.kind == Kind::Float)
                            return float(ref);
                    }
                    return ref;
                }
            }
        },
        info.member);
}

void writeField(CutSetting& setting, int subLayer, const FieldInfo& info, const UndoChangeCutSetting::Value& value)
{
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>) {
                auto& ref = fieldRef(setting, subLayer, member);
                using T = std::decay_t<decltype(ref)>;
                if constexpr (std::is_same_v<T, int>) {
                    ref = info.kind == Kind::Float ? truncateToInt(std::get<float>(value)) : std::get<int>(value);
                } else if constexpr (std::is_enum_v<T>) {
                    // Any number is kept as it came, as before the kinds had names: one
                    // without a name is written as nothing and read back as the default.
                    ref = static_cast<T>(std::get<int>(value));
                } else {
                    ref = std::get<T>(value);
                }
            }
        },
        info.member);
}

} // namespace

UndoChangeCutSetting::Value UndoChangeCutSetting::fieldValue(const CutSetting& setting, int field, int subLayer)
{
    const FieldInfo& info = fieldInfo(field);
    if (isSubLayerField(info) && (subLayer < 0 || subLayer >= setting.subLayers.size()))
        return {};
    return readField(setting, subLayer, info);
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting* target, int field, const QString& value, int subLayer)
    : target(target), field(field), newValue(value), subLayer(subLayer)
{
    construct("string");
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting* target, int field, int value, int subLayer)
    : target(target), field(field), newValue(value), subLayer(subLayer)
{
    construct("int");
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting* target, int field, float value, int subLayer)
    : target(target), field(field), newValue(value), subLayer(subLayer)
{
    construct("float");
}

UndoChangeCutSetting::UndoChangeCutSetting(CutSetting* target, int field, bool value, int subLayer)
    : target(target), field(field), newValue(value), subLayer(subLayer)
{
    construct("bool");
}

void UndoChangeCutSetting::construct(const char* constructorKind)
{
    const FieldInfo& info = fieldInfo(field);
    if (info.kind != kindOf(newValue)) {
        qDebug() << "UndoCutSetting constructor invalid" << constructorKind << "of type" << field;
        return;
    }
    if (!target || !subLayerInRange())
        return;
    oldValue = readField(*target, subLayer, info);
    valid = true;
    redo();
}

bool UndoChangeCutSetting::subLayerInRange() const
{
    if (!isSubLayerField(fieldInfo(field)))
        return true;
    const qsizetype last = target->subLayers.size() - 1;
    if (subLayer >= 0 && subLayer <= last)
        return true;
    qDebug().nospace() << "Sub layer " << subLayer << " specified, but max is " << last;
    return false;
}

QString UndoChangeCutSetting::name() const
{
    if (field == CutField_LinkPath) {
        const auto* path = std::get_if<QString>(&newValue);
        return path && !path->isEmpty() ? QCoreApplication::translate("QObject", "Link with cut library")
                                        : QCoreApplication::translate("QObject", "Unlink from cut library");
    }
    return QCoreApplication::translate("QObject", fieldInfo(field).undoName);
}

void UndoChangeCutSetting::undo()
{
    apply(oldValue);
}

void UndoChangeCutSetting::redo()
{
    apply(newValue);
}

void UndoChangeCutSetting::apply(const Value& value) const
{
    // The set may have gone since the command was made (a layer editor removed it).
    if (!valid || !subLayerInRange())
        return;
    const FieldInfo& info = fieldInfo(field);
    writeField(*target, subLayer, info, value);
    if (field == CutField_LinkPath)
        target->collectMark = true;
    sendLaserEvent(LE_ShapesAddedRemoved);
    sendLaserEventArg(LE_CutSettingChanged, target);
    if (info.kind == Kind::Text)
        sendLaserEvent(LE_LayerListChanged);
}
