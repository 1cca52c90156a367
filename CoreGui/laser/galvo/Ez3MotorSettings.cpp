#include "laser/galvo/Ez3MotorSettings.h"

#include "base/SaturatedCast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// One field with its Motors.ini key and its setting suffix; one of the two
// members is set.
struct Ez3MotorField {
    const char* iniKey;
    const char* suffix;
    bool Ez3MotorSettings::*flag;
    double Ez3MotorSettings::*number;
};

using Ez3Motor = Ez3MotorSettings;

constexpr Ez3MotorField ez3MotorFields[] = {
    {"m_bEnable", "Enable", &Ez3Motor::Enable, nullptr},
    {"m_bInvert", "Invert", &Ez3Motor::Invert, nullptr},
    {"m_bOutNeg", "OutNeg", &Ez3Motor::OutNeg, nullptr},
    {"m_dDistPerRound", "DistPerRound", nullptr, &Ez3Motor::DistPerRound},
    {"m_dPulsePerRound", "PulsePerRound", nullptr, &Ez3Motor::PulsePerRound},
    {"m_dMinVel", "MinVel", nullptr, &Ez3Motor::MinVel},
    {"m_dMaxVel", "MaxVel", nullptr, &Ez3Motor::MaxVel},
    {"m_dAcceleration", "Acceleration", nullptr, &Ez3Motor::Acceleration},
    {"m_dDeceleration", "Deceleration", nullptr, &Ez3Motor::Deceleration},
    {"m_bEnableHome", "EnableHome", &Ez3Motor::EnableHome, nullptr},
    {"m_bHomeLowValid", "HomeLowValid", &Ez3Motor::HomeLowValid, nullptr},
    {"m_bHomeDirPos", "HomeDirPos", &Ez3Motor::HomeDirPos, nullptr},
    {"m_bHomeFindIndex", "HomeFindIndex", &Ez3Motor::HomeFindIndex, nullptr},
    {"m_dHomePos", "HomePos", nullptr, &Ez3Motor::HomePos},
    {"m_dHomingFindVel", "HomingFindVel", nullptr, &Ez3Motor::HomingFindVel},
    {"m_dHomingLeaveVel", "HomingLeaveVel", nullptr, &Ez3Motor::HomingLeaveVel},
    {"m_bEnableLimit", "EnableLimit", &Ez3Motor::EnableLimit, nullptr},
    {"m_bLimitLowValid", "LimitLowValid", &Ez3Motor::LimitLowValid, nullptr},
    {"m_dBacklash", "Backlash", nullptr, &Ez3Motor::Backlash},
    {"m_bMarkFinishGotoStartPoint", "MarkFinishGotoStart", &Ez3Motor::MarkFinishGotoStart, nullptr},
    {"m_bHomeFinishGotoPos", "HomeFinishGotoPos", &Ez3Motor::HomeFinishGotoPos, nullptr},
    {"m_dHomeFinishGotoPos", "HomeFinishGotoPosVal", nullptr, &Ez3Motor::HomeFinishGotoPosVal},
    {"m_bEnableAccurateHome", "EnableAccurateHome", &Ez3Motor::EnableAccurateHome, nullptr},
};

// The fields in the order of their setting suffixes: the device's object
// keeps its keys sorted, and a key inserted after the last one moves none.
const std::array<const Ez3MotorField*, std::size(ez3MotorFields)>& ez3MotorFieldsByKey()
{
    static const auto sorted = [] {
        std::array<const Ez3MotorField*, std::size(ez3MotorFields)> fields{};
        for (size_t i = 0; i < fields.size(); ++i)
            fields[i] = &ez3MotorFields[i];
        std::sort(fields.begin(), fields.end(),
                  [](const Ez3MotorField* a, const Ez3MotorField* b) { return std::strcmp(a->suffix, b->suffix) < 0; });
        return fields;
    }();
    return sorted;
}

} // namespace

bool Ez3MotorSettings::flag(const QJsonValue& value)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    return number != 0.0 && std::trunc(number) == number;
}

void Ez3MotorSettings::read(const QJsonObject& section)
{
    const Ez3MotorSettings created;
    for (const Ez3MotorField& field : ez3MotorFields) {
        const QJsonValue given = section.value(QLatin1String(field.iniKey));
        if (field.flag)
            this->*field.flag = flag(given);
        else
            this->*field.number = given.isDouble() ? given.toDouble() : created.*field.number;
    }
}

void Ez3MotorSettings::write(QJsonObject& settings, int index) const
{
    // One key text for all fields: the prefix stays, each suffix replaces the last.
    QString key = QStringLiteral("motor%1_").arg(index);
    const qsizetype prefixLength = key.size();
    key.reserve(prefixLength + 32);
    for (const Ez3MotorField* field : ez3MotorFieldsByKey()) {
        key.truncate(prefixLength);
        key += QLatin1String(field->suffix);
        if (field->flag)
            settings.insert(key, this->*field->flag);
        else
            settings.insert(key, double(saturatedFloat(this->*field->number)));
    }
}

QString Ez3MotorSettings::summaryLine(int index, const QString& name) const
{
    if (!Enable)
        return QStringLiteral("<li><b>MOTOR%1 (%2)</b>: <i>disabled</i></li>\n").arg(index).arg(name);
    const double stepsPerUnit = DistPerRound > 0.0 ? PulsePerRound / DistPerRound : 0.0;
    // The file's numbers may be huge or the acceleration tiny: every whole
    // number here saturates. Without an acceleration the time shows as 0.
    const double accelMs = Acceleration > 0.0 ? (MaxVel - MinVel) / Acceleration * 1000.0 : 0.0;
    return QStringLiteral("<li><b>MOTOR%1 (%2)</b>: %3 steps/unit, speed %4-%5 steps/s, accel %6 ms%7%8</li>\n")
        .arg(index)
        .arg(name, QString::number(stepsPerUnit, 'f', 1))
        .arg(saturatedInt32(stepsPerUnit * MinVel))
        .arg(saturatedInt32(stepsPerUnit * MaxVel))
        .arg(saturatedInt32(accelMs))
        .arg(EnableHome || EnableLimit ? QStringLiteral(", has limits") : QString(),
             Invert ? QStringLiteral(", inverted") : QString());
}

const QStringList& ez3MotorNames()
{
    static const QStringList names{"Bed X", "Bed Y", "Z", "A (Rotary)", "Spare 1", "Spare 2"};
    return names;
}
