#pragma once

#include <QDateTime>
#include <QString>

class CutSetting;

// Content modes of text and barcode shapes.
enum VariableTextMode : int {
    VariableTextNormal = 0,
    VariableTextDateTime = 1,
    VariableTextMerge = 2,
    VariableTextSerial = 3,
    VariableTextCutSetting = 4, // text shapes only
};

// Template evaluators; pure functions of their arguments and the global
// state they name (merge data, layer tables, display units, device).

// QDateTime format letters; "W" is ISO week-year/week, "w" the ISO week.
QString evalDateTimeTemplate(const QString& pattern, const QDateTime& when);
// "%n" is column n of the merge row; "%%" is a percent sign.
QString evalMergeTemplate(const QString& pattern, int row, bool ignoreEmptyFields);
// One number field of "d", "h" or "H" letters; a "0" before it zero-fills.
QString evalSerialTemplate(const QString& pattern, int number);
// Letters read the first parameter set of a layer ("C3", "CI3" select one).
QString evalCutSettingTemplate(const QString& pattern, const CutSetting* own);

// The barcode's "VariableTextEval" mode from what a project file holds: the
// stored mode when present (values outside 0..3 read as fixed), else the
// older "Variable" flag, whose non-zero value was a serial number.
int barCodeModeFromFile(bool hasEval, int eval, bool hasLegacyVariable, int legacyVariable);
