#pragma once

#include <QLatin1StringView>
#include <QList>

#include <optional>

class QJsonObject;
class QWidget;

// How a galvo setting is stored in the device record and shown on the form.
enum class GalvoValue {
    Float,   // a JSON number held as a 32-bit float (an integer box shows it truncated)
    Int,     // a JSON number read by truncation to a 32-bit int
    Bool,    // a JSON boolean on a check box
    IntFlag, // a JSON number on a check box: shown checked when not 0, stored as 1 or 0
};

// One key of the galvo settings form bound to the widget of that object name
// (a spin box, a decimal spin box or a check box). When the record lacks the
// key (or holds another JSON type) the widget shows what the driver takes for
// it; a key no driver reads has a default of its own.
struct GalvoSettingField {
    QLatin1StringView key;
    const char* widget;
    GalvoValue type;
    std::optional<double> ownDefault = std::nullopt;
};

// The record's value (or the default: the field's own, else the one in
// driverDefaults) into the field's widget below `form`; a value beyond the
// widget's range widens it (showStoredValue).
void showGalvoField(QWidget& form, const QJsonObject& settings, const QJsonObject& driverDefaults,
                    const GalvoSettingField& field);
// The widget's value into the record, written whether or not it changed.
void storeGalvoField(const QWidget& form, QJsonObject& settings, const GalvoSettingField& field);

// The first tab's plain keys (speeds, delays, field offset and angle, jumps,
// red dot, job options), in the order OK writes them.
const QList<GalvoSettingField>& galvoBasicFields();
// The EZCad 3 board's 21 keys, in the order of its tab.
const QList<GalvoSettingField>& galvoEzCad3Fields();

// The keys of one galvo's geometry (1 or 2).
struct GalvoGeometryKeys {
    QLatin1StringView sign;
    QLatin1StringView scale;
    QLatin1StringView bulge;
    QLatin1StringView skew;
    QLatin1StringView trapezoid;
};
const GalvoGeometryKeys& galvoGeometryKeys(int galvo);
