#pragma once

#include "laser/galvo/GalvoConfigMapping.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

struct DeviceEntry;

// The flow every importer of another galvo marking program's configuration
// follows, for the new-device wizard: construct from the chosen file, `load`
// the key and value lines of its section, `importCorrectionFile` (copy and
// check the correction file it names), `summaryHtml` (which also finds the
// laser-type errors that refuse the import), then `applyToDevice`. A kind
// adds its section line, key table, summary head and order, and the targets
// it converts or shows its own way.
class GalvoConfigImport
{
    Q_DECLARE_TR_FUNCTIONS(GalvoConfigImport)
public:
    // Makes the "<token>_" prefix of a copied correction file.
    using TokenSource = std::function<QString()>;

    virtual ~GalvoConfigImport() = default;

    // Reads the section's entries into `values` (numbers, and the text of the
    // correction-file key); false, with a debug line and the reason in
    // `loadError`, when the file cannot be read or has no section line.
    bool load();
    // Copies and checks the correction file the configuration names (none by default).
    virtual void importCorrectionFile() {}
    // The summary page; fills `laserTypeErrors` and `corErrors` on the way.
    QString summaryHtml();
    // The summary text of one value; empty: no row.
    virtual QString displayValue(const QVariant& value, const GalvoConfigMapping& row);
    // The value in the program's units and numbering.
    virtual QVariant convertValue(const QVariant& value, const GalvoConfigMapping& row);
    virtual void applyValue(const QVariant& value, const GalvoConfigMapping& row, DeviceEntry& device);
    // Writes every recognised value, in ascending key order.
    virtual void applyToDevice(DeviceEntry& device);

    bool laserIsCO2 = false;
    bool laserIsUV = false;
    bool laserIsFiber = false;
    bool laserIsMopa = false;
    QString configPath;
    QString penDefaultsPath;
    QString sectionHeader; // the line that opens the section, matched as a prefix
    QMap<QString, QVariant> values; // float, or text for the correction-file key
    QMap<QString, GalvoConfigMapping> mapping;
    QString loadError;       // why load refused the file, in words for the user
    QString laserTypeErrors; // HTML; not empty: the device cannot be made from this file
    QString corErrors;       // HTML; shown, not blocking
    bool corEnabled = false;
    bool corCorrupt = false;
    bool corValid = false;
    QString corFileName;   // without folder
    QString corSourcePath; // as the configuration gives it
    QString corCopyPath;   // the copy in the settings folder
    float corFieldSize = 0.0f; // mm

protected:
    // copyFolder receives the correction file's copy (the settings folder).
    GalvoConfigImport(const QString& configPath, const QString& copyFolder, TokenSource token);

    // The debug line of a file that cannot be read.
    virtual QString invalidConfigMessage() const = 0;
    // Runs after the section is read (EZCad's pen defaults).
    virtual void afterLoad() {}
    // The one key whose value is kept as text when it is not a number.
    virtual QString textKey() const { return QStringLiteral("CORFILE"); }
    virtual QString summaryHead() const = 0;
    virtual const QStringList& summaryOrder() const = 0;
    // Whether the summary has its head and list of rows (false: only what follows).
    virtual bool summaryListShown() const { return true; }
    // HTML after the list of rows, before the error notices go on top.
    virtual QString summaryAfterList() { return {}; }

    // Checks a copied correction file; true with its field size when valid.
    using CorrectionCheck = std::function<bool(const QString& path, double& fieldSize)>;
    // The shared correction-file step: when `values` holds both keys and the
    // enable value is not 0, finds the file the configuration names, copies
    // it into the copy folder and checks the copy.
    void copyCorrectionFile(const QString& fileKey, const QString& enableKey, const CorrectionCheck& check);
    // The rules every kind shares for a converted value (correction file,
    // signs, signal levels, the CO2-only rows, ports, then by kind).
    QString displayCommon(const QVariant& converted, const GalvoConfigMapping& row);
    // The laser-type row of a number the kind refuses: adds the error.
    QString invalidLaserType();
    // The green name of an accepted laser type.
    static QString laserTypeName(const QString& name);
    // The fibre-source row by the kind's tables: a supported source in blue,
    // an unsupported or unknown one in red with its error.
    QString fiberSourceText(int source, const QMap<int, QString>& names, const QMap<int, bool>& supported);
    // The correction file's field size when it gives a usable one.
    std::optional<float> correctionFieldSize() const;

    static double number(const QVariant& value) { return value.toDouble(); }
    // To the nearest integer (2.6 gives 3), saturated.
    static int integer(const QVariant& value);
    static bool truth(const QVariant& value);
    static QString yesNo(bool yes);

private:
    QString summaryList();
    // The key's row of the list, when the configuration gives it a value and the mapping a row.
    void appendSummaryRow(QString& page, const QString& key);
    QString foundCorrectionSource() const;

    QString copyFolder;
    TokenSource token; // hook-given: the importer's maker, with the constructor
};
