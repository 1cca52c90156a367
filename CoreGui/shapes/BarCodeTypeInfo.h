#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One encoder option of a symbology (zint option_1 to option_3).
struct BarCodeOption {
    enum Kind : qint32 { None = 0, Range = 1, OnOff = 2 };

    bool enabled = false;
    qint32 kind = None;
    QString label;           // translated
    QList<qint32> values;    // Range: every value first..last; OnOff: off, on
    QStringList valueNames;  // names of the first values by position; others show as numbers
    qint32 defaultValue = 0;

    // The name shown for a value: its name by position, else the number.
    QString valueText(qint32 value) const;
};

// What a symbology offers: entries are keyed by the zint symbology number, or
// by 256 and above for fiducial markers drawn from an OpenCV dictionary.
struct BarCodeTypeInfo {
    qint32 type = 0;
    QString name; // translated
    qint32 maxLength = 0;
    bool singleLine = false;
    BarCodeOption option1;
    BarCodeOption option2;
    BarCodeOption option3;
    bool allowsGs1 = false;
    bool showsText = false;
    qint32 markerDictionary = -1; // -1: encoded by zint

    const BarCodeOption& option(int n) const;
    bool isMarker() const { return markerDictionary >= 0; }
};

// The symbology table, built once on first use (after the application object
// exists, so that names are translated) and never changed.
const QMap<qint32, BarCodeTypeInfo>& barCodeTypes();
// The entry of a type; a default entry (zint, no options) when it has none.
BarCodeTypeInfo barCodeTypeInfo(qint32 type);
