#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A lens correction file of the LMC boards: "LMC1COR_1.0" (kind 1, a fixed
// size of 68 128 bytes, double pairs from byte 528) or "JCZ_COR_2_1" (kind 2,
// int32 pairs from byte 36). Made for one use: set the path, ask isValid, then
// isEnabled and getTables. Nothing is written back.
class LmcCorFile
{
public:
    LmcCorFile() = default;

    // Starts over with this path; touches no file.
    void setFileName(const QString& path);
    // Reads the header once it is recognised, and on every call until then.
    bool isValid();
    // The file carries a table (after a validity check).
    bool isEnabled() const { return enabled; }
    // The X and Y tables (4225 sign-magnitude words each), loaded on the first
    // request; false, leaving the outputs, when the file has none to give.
    bool getTables(QList<quint16>& x, QList<quint16>& y);
    // The header check on its own (the configuration importer's).
    void checkHeader();
    void reset();

    double unitsPerMm = -1.0; // galvo units per mm; -1 when unknown or rejected
    double fieldSize = -1.0;  // mm
    double skew1 = 1.0;       // the factors of an "LMC1COR_1.0" file
    double skew2 = 1.0;
    double trapezoid1 = 1.0;
    double trapezoid2 = 1.0;
    double bulge1 = 1.0;
    double bulge2 = 1.0;
    QString fileName;
    bool checked = false; // a header was recognised
    bool loaded = false;
    bool valid = false;
    bool enabled = false;
    int kind = -1; // 1 "LMC1COR_1.0", 2 "JCZ_COR_2_1"
    QList<quint16> tableX;
    QList<quint16> tableY;

private:
    void loadTables();
};

// A table value as the board takes it: the low 16 bits of v, or of 32768 - v
// for a negative v (so -5 is 0x8005).
quint16 lmcCorrectionWord(qint32 value);
