#pragma once

#include <QByteArray>

#include <optional>

// The focus test the Vexlar 2 burns for its calibration: a line along X while
// Z rises from 0 to 16 mm, 17 vertical lines at Z 0 to 16 and their labels,
// then Z up to 50 mm and the head parked. Kept as a resource with CR LF
// line ends, written for the silicone mats (10 mm).
namespace vexlar2calibration {

// What the support under the card adds to every height.
enum class Support { SiliconeMats = 0, MetalTray = 1 };

// The job for that support; nothing when the resource cannot be read.
std::optional<QByteArray> job(Support support);

// Every run of digits right after a "Z" (none reads as 0) becomes its value
// plus by, except the value kept; all other bytes stay as they are (so a sign
// or a decimal point after the digits is copied). Comment lines are not
// skipped: the job keeps "Z" out of them.
QByteArray raiseZ(const QByteArray& text, int by, int kept);

} // namespace vexlar2calibration
