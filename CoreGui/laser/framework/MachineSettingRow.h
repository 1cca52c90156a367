#pragma once

#include <QList>
#include <QString>

#include <utility>

// One row of the controller-settings editor. Rows are held by value; the
// editor shows a row only when the value map holds its key.
struct MachineSettingRow {
    enum Kind : int { OnOff = 0, Whole = 1, Decimal = 2, Choice = 3, Header = 4, ReadOnlyText = 5 };

    int key = 0; // 0 or -2 for a group header (-2: may be shown collapsed)
    QString title;
    int kind = Header;
    double minimum = 0.0;
    double maximum = 0.0;
    int decimals = 0;
    bool hasRecommended = false;
    double recommended = 0.0;
    QList<std::pair<int, QString>> choices; // value and name of a choice row
};
