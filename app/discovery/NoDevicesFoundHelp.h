#pragma once

#include <QString>

// What Find My Laser tells a user whose scan found nothing: the cable and
// power, the serial ports' permissions, the galvo boards' USB ids, and how to
// install the udev rule the program ships (the README's), which lets the
// group plugdev open those boards (rich text).
QString noDevicesFoundHelp();

// The rule lines of the shipped udev rule file, without its comments.
QString galvoBoardUdevRules();
