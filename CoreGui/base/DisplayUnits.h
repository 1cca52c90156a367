#pragma once

#include <QString>

// One choice of units for showing lengths and speeds. Stored values are in
// millimetres and mm/s; shown = stored × factor, stored = typed / factor.
// Modes: 0 mm + mm/s, 1 mm + mm/min, 2 in + in/s, 3 in + in/min,
// 4 in + mm/s, 5 in + mm/min. Callers treat mode < 2 as metric.
struct DisplayUnits {
    DisplayUnits();

    // 0 to 5 set the factors and the (translated) texts; any other value is
    // stored as the mode but keeps the previous factors and texts.
    void setMode(int newMode);

    // Decimals that show `precision` millimetre decimals in a unit of `factor`
    // (shown = stored × factor): the program's unit spin boxes use it.
    static int decimalsFor(int precision, float factor);

    // "in / mm/sec" where distances are inches but speeds millimetres, else the speed unit.
    QString speedLabel() const;

    bool isMetric() const { return mode < 2; }

    qint32 mode = 0;
    float distanceFactor = 1.0f;
    float speedFactor = 1.0f;
    QString unitAbbrev;
    QString unitName;
    QString speedUnit;
    QString speedUnitShort;
};

// The units of the design views, of the machine-control panels, and the
// preferences' default (which templates and job comments use). They live in
// the global state record. GUI thread only.
DisplayUnits& designUnits();
DisplayUnits& controlUnits();
DisplayUnits& defaultUnits();
