#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One item of a driver's own settings page: where its value lives in the
// device record, which control shows it and how the value is typed.
struct ProtocolSettingItem {
    enum Kind : int { CheckBox = 0, ComboBox = 1, TextLine = 2, RadioGroup = 3, Number = 4, Group = 5 };
    enum ValueType : int { BoolValue = 0, FloatValue = 1, IntValue = 2, TextValue = 3 };

    int section = 255;            // page of the host; 255 every page
    QString key;                  // device-record key of the value
    int valueType = BoolValue;    // for combo-box and radio items
    QStringList enabledBy;        // check-box keys that must all be checked
    QString title;
    QString help;
    int kind = CheckBox;
    QStringList optionLabels;
    QList<QVariant> optionValues; // one per label
    QString allowedChars;         // text items: empty allows everything
    int maxLength = 1024;
    QString parentKey;            // item whose control holds this one
    float minimum = 0.0f;
    float maximum = 100.0f;
    float step = 1.0f;
    int decimals = 2;
    int units = 0;                // 0 mm, 1 inches, 2 percent, 3 plain number
};
