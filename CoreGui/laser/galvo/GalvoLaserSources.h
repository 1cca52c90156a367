#pragma once

#include <QMap>
#include <QString>

// The laser types and fibre sources of galvo devices: the numbers the
// settings "Laser_Type" and "Laser_FiberType" hold, their names (shown as
// they stand), which fibre sources the program drives, and the maps from the
// numbers other marking programs write. JCZ fibre and Kqw devices use the
// program's own numbering, EZCad 3 devices EZCad 3's. Built on first use,
// never changed; a number a table lacks has no entry.
namespace galvolaser {

// The program's laser types: 0 CO2, 1 Fiber, 2 UV/YAG, 3 SPI.
const QMap<int, QString>& laserTypeNames();
const QMap<int, QString>& fiberSourceNames();
const QMap<int, bool>& fiberSourceSupported();

// EZCad 2's "LASERTYPE" and "m_nIPGSerialNo" numbers to the program's.
const QMap<int, int>& ezcad2LaserTypeMap();
const QMap<int, int>& ezcad2FiberSourceMap();

const QMap<int, QString>& ezcad3LaserKindNames();
const QMap<int, int>& ezcad3LaserKindMap();
const QMap<int, QString>& ezcad3FiberSourceNames();
const QMap<int, bool>& ezcad3FiberSourceSupported();
const QMap<int, int>& ezcad3FiberSourceMap();

// The map's entry for the number, or -1 when it has none.
int mappedOr(const QMap<int, int>& map, int number);

} // namespace galvolaser
