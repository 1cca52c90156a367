#pragma once

#include <QList>
#include <QString>

#include <utility>

// One choice of an enumeration row: its value and its name.
using MachineSettingOption = std::pair<int, QString>;

// The choices of an enumeration row and the flag the list carries with it.
struct MachineSettingOptions {
    QList<MachineSettingOption> entries;
    bool flag = false;
};

// One row of the controller-settings editor. Rows are held by value; the
// editor shows a row only when the value map holds its key.
struct MachineSettingRow {
    enum Kind : int { OnOff = 0, Whole = 1, Decimal = 2, Choice = 3, Header = 4, ReadOnlyText = 5 };

    MachineSettingRow() = default;
    // A row without limits: a switch, a heading, a read-only text or a whole number.
    MachineSettingRow(int number, const QString& label, int rowKind) : key(number), title(label), kind(rowKind) {}
    // A number with limits and decimals (the register tables pass Decimal).
    MachineSettingRow(int number, const QString& label, int rowKind, double min, double max, int places)
        : key(number), title(label), kind(rowKind), minimum(min), maximum(max), decimals(places)
    {
    }
    // An enumeration; the choices are shared with the list (implicitly shared).
    MachineSettingRow(int number, const QString& label, const MachineSettingOptions& options)
        : key(number), title(label), kind(Choice), choices(options.entries), optionsFlag(options.flag)
    {
    }

    int key = 0; // 0 or -2 for a group header (-2: may be shown collapsed)
    QString title;
    int kind = Header;
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 0;
    bool hasRecommended = false;
    double recommended = 0.0;
    QList<MachineSettingOption> choices; // value and name of a choice row
    bool optionsFlag = false;            // carried over from the option list
};
