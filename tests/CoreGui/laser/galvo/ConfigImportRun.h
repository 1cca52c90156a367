#pragma once

#include "laser/galvo/GalvoConfigImport.h"

#include "device/DeviceEntry.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <initializer_list>

// What the new-device wizard's calls give: the summary, the laser-type errors
// and the device, written only when the summary found no error.
struct ConfigImportRun {
    QString summary;
    QString errors;
    DeviceEntry device;
};

// The wizard's calls on a configuration importer: load (which must succeed),
// the correction file, the summary, then the writes into `device`.
inline ConfigImportRun runConfigImport(GalvoConfigImport& import, const DeviceEntry& device = {})
{
    ConfigImportRun result;
    result.device = device;
    EXPECT_TRUE(import.load()) << import.configPath.toStdString();
    import.importCorrectionFile();
    result.summary = import.summaryHtml();
    result.errors = import.laserTypeErrors;
    if (result.errors.isEmpty())
        import.applyToDevice(result.device);
    return result;
}

// The keys of a key table that its summary order lacks, in ascending order.
inline QStringList keysAfterOrder(const QMap<QString, GalvoConfigMapping>& mapping, const QStringList& order)
{
    QStringList rest;
    for (const QString& key : mapping.keys()) {
        if (!order.contains(key))
            rest << key;
    }
    return rest;
}

// One row of a key table as a test expects it; an empty label is not checked.
struct ExpectedMappingRow {
    const char* key;
    QByteArray target;
    GalvoValueKind kind;
    QString unit;
    QString label;
};

inline void expectMappingRows(const QMap<QString, GalvoConfigMapping>& mapping,
                              std::initializer_list<ExpectedMappingRow> rows)
{
    for (const ExpectedMappingRow& row : rows) {
        ASSERT_TRUE(mapping.contains(QString::fromLatin1(row.key))) << row.key;
        const GalvoConfigMapping m = mapping.value(QString::fromLatin1(row.key));
        EXPECT_EQ(m.target, row.target) << row.key;
        EXPECT_EQ(m.kind, row.kind) << row.key;
        EXPECT_EQ(m.unit, row.unit) << row.key;
        if (!row.label.isEmpty()) {
            EXPECT_EQ(m.label(), row.label) << row.key;
        }
    }
}

// The summary row of a label, as the importers write it.
inline QString summaryRow(const QString& label, const QString& text, const QString& unit = {})
{
    return QStringLiteral("<li><b>%1</b>: %2 %3</li>").arg(label, text, unit);
}
