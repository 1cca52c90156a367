#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// A lens correction file of the EZCad 3 boards ("JCZ_COR_3_1": a flag word,
// the scale and a table value in the header, double pairs from byte 56). Made
// for one use: set the path, ask IsValid, then isEnabled and getTables.
class Ez3CorFile
{
public:
    Ez3CorFile() = default;

    void setFileName(const QString& path);
    // Reads the header once it is recognised, and on every call until then.
    bool IsValid();
    bool isEnabled() const { return enabled; }
    // The X and Y tables (4225 floats each), loaded on the first request;
    // false, leaving the outputs, when the file has none to give.
    bool getTables(QList<float>& x, QList<float>& y);
    void reset();

    qint32 axisFlag = 0;      // set by a recognised header
    double unitsPerMm = -1.0; // -1 when unknown or rejected
    double fieldSize = -1.0;  // mm, 65536 / unitsPerMm
    double tableParam = 0.0;  // set by a recognised header
    QString fileName;
    bool checked = false;
    bool loaded = false;
    bool valid = false;
    bool enabled = false;
    int kind = -1; // 1 "JCZ_COR_3_1"
    QList<float> tableX;
    QList<float> tableY;

private:
    void checkHeader();
    void loadTables();
};
