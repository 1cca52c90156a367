#include "device/UserDeviceFields.h"

#include "base/JsonValueHelpers.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace {

const UserDeviceField kDeviceFields[] = {
    {"DisplayName"_L1, &UserDevice::DisplayName},
    {"Info"_L1, &UserDevice::Info},
    {"GUID"_L1, &UserDevice::GUID},
    {"Width"_L1, &UserDevice::Width, 300.0f},
    {"Height"_L1, &UserDevice::Height, 200.0f},
    {"MirrorX"_L1, &UserDevice::MirrorX},
    {"MirrorY"_L1, &UserDevice::MirrorY},
    {"HomeOnStartup"_L1, &UserDevice::HomeOnStartup},
    {"ProcessOffsetX"_L1, &UserDevice::ProcessOffsetX, 0.0f},
    {"ProcessOffsetY"_L1, &UserDevice::ProcessOffsetY, 0.0f},
    {"Laser2OffsetX"_L1, &UserDevice::Laser2OffsetX, 0.0f},
    {"Laser2OffsetY"_L1, &UserDevice::Laser2OffsetY, 0.0f},
    {"EnableProcessOffset"_L1, &UserDevice::EnableProcessOffset},
    {"EnableLaser2Offset"_L1, &UserDevice::EnableLaser2Offset},
    {"MoveJogDistance"_L1, &UserDevice::MoveJogDistance},
    {"MoveJogSpeed"_L1, &UserDevice::MoveJogSpeed},
    {"MoveJogZDistance"_L1, &UserDevice::MoveJogZDistance},
    {"MoveJogZSpeed"_L1, &UserDevice::MoveJogZSpeed},
    {"ToolPower"_L1, &UserDevice::ToolPower},
    {"MoveJogFromOrigin"_L1, &UserDevice::MoveJogFromOrigin},
    {"JogContinuous"_L1, &UserDevice::JogContinuous},
    {"PositionTimerEnable"_L1, &UserDevice::PositionTimerEnable},
    {"CustomErrorCodes"_L1, &UserDevice::CustomErrorCodes},
    {"CustomAlarmCodes"_L1, &UserDevice::CustomAlarmCodes},
    {"UserCoords"_L1, &UserDevice::UserCoords},
    {"LastCamera"_L1, &UserDevice::LastCamera},
    {"LastCameraName"_L1, &UserDevice::LastCameraName},
    {"LastDevLibraryPath"_L1, &UserDevice::LastDevLibraryPath},
    {"ReverseIntervalCompensation"_L1, &UserDevice::ReverseIntervalCompensation},
    {"Checklist"_L1, &UserDevice::Checklist},
    {"ReverseIntervals"_L1, &UserDevice::ReverseIntervals},
    {"ReverseIntervals2"_L1, &UserDevice::ReverseIntervals2},
};

// How each member type is read from and written to its key.
struct FieldJson {
    const UserDeviceField& field;

    template <typename T>
    void read(const QJsonObject& o, T& value) const
    {
        readJsonValue(o, field.key, value);
    }
    void read(const QJsonObject& o, float& value) const
    {
        if (field.fallback)
            value = *field.fallback;
        readJsonValue(o, field.key, value);
    }
    void read(const QJsonObject& o, ScanOffsetTable& table) const { readScanOffsetTable(o, QString(field.key), table); }
    void read(const QJsonObject& o, QVariantMap& map) const
    {
        map.clear();
        readJsonVariantMap(o, field.key, map);
    }
    void read(const QJsonObject& o, QList<StoredPosition>& positions) const
    {
        const QJsonValue stored = o.value(field.key);
        if (!stored.isArray())
            return;
        positions.clear();
        for (const QJsonValue& element : stored.toArray()) {
            if (element.isObject())
                positions.append(readStoredPositionJson(element.toObject()));
        }
    }

    template <typename T>
    void write(QJsonObject& o, const T& value) const
    {
        writeJsonValue(o, field.key, value);
    }
    void write(QJsonObject& o, const ScanOffsetTable& table) const
    {
        writeScanOffsetTable(table, o, QString(field.key));
    }
    void write(QJsonObject& o, const QVariantMap& map) const { writeJsonVariantMap(o, field.key, map); }
    void write(QJsonObject& o, const QList<StoredPosition>& positions) const
    {
        if (positions.isEmpty())
            return;
        QJsonArray stored;
        for (const StoredPosition& position : positions)
            stored.append(writeStoredPositionJson(position));
        o.insert(field.key, stored);
    }
};

} // namespace

std::span<const UserDeviceField> userDeviceFields()
{
    return kDeviceFields;
}

void readUserDeviceFields(const QJsonObject& object, UserDevice& device)
{
    for (const UserDeviceField& field : userDeviceFields())
        std::visit([&](auto member) { FieldJson{field}.read(object, device.*member); }, field.member);
}

void writeUserDeviceFields(const UserDevice& device, QJsonObject& object)
{
    for (const UserDeviceField& field : userDeviceFields())
        std::visit([&](auto member) { FieldJson{field}.write(object, device.*member); }, field.member);
}
