#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// How an imported value is written and shown.
enum class GalvoValueKind { Bool = 0, Float = 1, Integer = 2, Text = 3 };

// A summary row's label as the table gives it, with its disambiguation.
struct GalvoConfigLabel {
    const char* text = "";
    const char* disambiguation = nullptr;
};

// One row of a galvo configuration importer's key table: the device setting
// a configuration key feeds (or a special target the importer handles by
// name, such as "UserDeviceDef.Size", the work area), how it is written, and
// the unit and label of its summary row.
struct GalvoConfigMapping {
    QByteArray target; // Latin-1
    GalvoValueKind kind = GalvoValueKind::Float;
    QString unit; // printed after the value; not translated
    GalvoConfigLabel labelSource;

    QString targetText() const { return QString::fromLatin1(target); }
    // Translated at each call, so that a language chosen later shows.
    QString label() const;
    bool targetEndsWith(const char* suffix) const { return target.endsWith(suffix); }
};

// The EZCad 2 markcfg keys (59 rows, the last eight from the pen library),
// keyed by configuration key.
const QMap<QString, GalvoConfigMapping>& ezcad2ConfigMapping();
// The order of the EZCad 2 summary's first rows (45 keys); the table's other
// keys follow in ascending order.
const QStringList& ezcad2SummaryOrder();

// The PymCad ".cfg" "[default]" keys (57 rows, the default delays among
// them), keyed by configuration key.
const QMap<QString, GalvoConfigMapping>& pymCadConfigMapping();
// The order of the PymCad summary's first rows (44 keys).
const QStringList& pymCadSummaryOrder();

// The EZCad 3 MarkCfg "[CFG]" keys (91 rows, the last eight from its pen
// defaults), keyed by configuration key.
const QMap<QString, GalvoConfigMapping>& ezcad3ConfigMapping();
// The order of the EZCad 3 summary's first rows (81 keys: the table's rows
// up to the correction file, as made, without INT35 and INT65).
const QStringList& ez3SummaryOrder();
