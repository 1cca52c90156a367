#pragma once

#include <QString>

// A byte count for people: "1.5 KB", "20 MB", "512 Bytes". Binary units; one
// decimal below 10 of a unit.
QString formatDataSize(double bytes);
