#pragma once

#include <QString>
#include <QVariant>

// How the shape-properties dock edits a row.
enum PropertyValueKind : int {
    PropertyBool = 0,
    PropertyInt = 1,
    PropertyFloat = 2,
    PropertyLength = 3, // millimetres, shown in display units
};

// One row of a shape's property list. minimum, maximum and step hold an int
// for Bool and Int rows and a float for Float and Length rows.
struct ShapePropertyInfo {
    int index = 0;
    QString name;
    QString toolTip;
    int kind = PropertyBool;
    QVariant minimum;
    QVariant maximum;
    QVariant step;
    bool flag = false;
};
