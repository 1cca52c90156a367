#pragma once

#include <QString>

#include <memory>
#include <optional>

struct DeviceEntry;

// One reader of a galvo marking program's file (a main configuration or a
// Motors.ini file), as the new-device wizard's import page drives it.
class GalvoFileImport
{
public:
    virtual ~GalvoFileImport() = default;
    // Reads the file; false when it is not a file of this kind.
    virtual bool check(const QString& path) = 0;
    // Why check refused the file, in words for the user ("it has no line
    // starting ..."); empty when it took it.
    virtual QString refusal() const { return {}; }
    // Derives the device values from what check read.
    virtual void compute() {}
    // What was found, as HTML with file names and values escaped.
    virtual QString summary() const = 0;
    // Empty when the values are usable.
    virtual QString errorText() const = 0;
    // Writes the values into the wizard's entry (its settings and work area).
    virtual void apply(DeviceEntry& entry) const = 0;
};

// What a field-correction file gives the device.
struct CorrectionFileValues {
    bool hasFieldSize = false; // the file states its field size
    double fieldSize = 0.0;    // mm
    double bulge[2] = {1.0, 1.0};
    double skew[2] = {1.0, 1.0};
    double trapezoid[2] = {1.0, 1.0};
};

// The importers of the galvo kinds' foreign files. The wizard's import buttons
// stay disabled until the program installs them; tests install fakes.
class GalvoConfigImporters
{
public:
    virtual ~GalvoConfigImporters() = default;
    // The main-configuration reader of a galvo kind ("JCZFiber", "EZCad 3",
    // "KQWFiber"); null for another kind.
    virtual std::unique_ptr<GalvoFileImport> configImport(const QString& kindName) = 0;
    // The Motors.ini reader of "EZCad 3".
    virtual std::unique_ptr<GalvoFileImport> motorsImport() = 0;
    // The values of a correction file; none when it is not a valid one.
    virtual std::optional<CorrectionFileValues> readCorrectionFile(const QString& path) = 0;
};
