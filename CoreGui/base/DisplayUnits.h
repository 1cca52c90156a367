#pragma once

#include <QString>

class QDoubleSpinBox;

// One choice of units for showing lengths and speeds. Stored values are in
// millimetres and mm/s; shown = stored × factor, stored = typed / factor.
// Modes: 0 mm + mm/s, 1 mm + mm/min, 2 in + in/s, 3 in + in/min,
// 4 in + mm/s, 5 in + mm/min. Callers treat mode < 2 as metric.
struct DisplayUnits {
    DisplayUnits();

    // 0 to 5 set the factors and the (translated) texts; any other value is
    // stored as the mode but keeps the previous factors and texts.
    void setMode(int newMode);

    // Box set-up in stored units: min, max and step in millimetres (or mm/s),
    // precision the decimals wanted for millimetres; the box's current value
    // is converted too.
    void setupDistanceSpinBox(QDoubleSpinBox* box, double min, double max, double step, int precision) const;
    void setupSpeedSpinBox(QDoubleSpinBox* box, double min, double max, double step, int precision) const;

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

// Range, step and decimals, then the value clamped into the range, all with
// the box's signals blocked (its previous blocking state is restored).
void setupSpinBox(QDoubleSpinBox* box, double value, double min, double max, double step, int decimals);
// The same keeping the box's current value (clamped).
void setSpinBoxRange(QDoubleSpinBox* box, double min, double max, double step, int decimals);

// The units of the design views, of the machine-control panels, and the
// preferences' default (which templates and job comments use). They live in
// the global state record. GUI thread only.
DisplayUnits& designUnits();
DisplayUnits& controlUnits();
DisplayUnits& defaultUnits();
