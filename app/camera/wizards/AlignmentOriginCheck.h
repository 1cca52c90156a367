#pragma once

#include <optional>

class Protocol;
class QWidget;

// Whether an alignment burn may start: the camera is aligned to the bed's
// absolute coordinates, so the burn must land there too. The job must start
// from absolute coordinates, or, where the job leaves the origin to the
// controller, a Trocen controller must be set to its soft origin (asked of
// the controller). Otherwise a box tells the user what to change (parent:
// the box's owner) and the answer is false.
//
// startFromMode is the main window's Start From mode (a
// JobSettings::OriginMode); none means there is no window, which nothing
// blocks. driver is the current driver; it may be null.
bool checkAlignmentOrigin(QWidget* parent, Protocol* driver, std::optional<int> startFromMode);
