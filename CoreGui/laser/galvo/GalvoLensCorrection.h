#pragma once

#include "laser/galvo/GalvoKind.h"
#include "laser/galvo/JczCorrectionTables.h"

#include <QList>
#include <QString>

#include <optional>

struct GalvoDeviceSettings;

// The lens correction a JCZ or EZCad 3 worker sends to its board: the tables
// of the device's correction file, or on JCZ those made from the bulge, skew
// and trapezoid factors when there is no recognised file. KQW cards take the
// file themselves and use none of this.
class GalvoLensCorrection
{
public:
    // Loads the correction file of the settings; JCZ without a recognised file
    // makes its tables from the factors, or drops them when all are 1. Sets
    // changed.
    void update(const GalvoDeviceSettings& settings, GalvoKind kind);
    // The file alone: recognised and enabled flags; its tables replace the
    // held ones only when it delivers them.
    void loadFile(const QString& path, GalvoKind kind);

    bool valid = false;   // the file was recognised
    bool enabled = false; // the file says its tables are to be used
    bool changed = true;  // rebuilt since the worker last sent it
    std::optional<JczCorrectionTables> jczTables;
    // EZCad 3, from a file only.
    QList<float> ez3TableX;
    QList<float> ez3TableY;
    double ez3UnitsPerMm = 800.0;
    qint32 ez3AxisFlag = 1;
    float ez3TableParam = 0.0f;

private:
    void loadLmcFile(const QString& path);
    void loadEz3File(const QString& path);
};
