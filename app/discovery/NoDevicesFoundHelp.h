#pragma once

#include <QString>

// What Find My Laser tells a user whose scan found nothing: the cable and
// power, the serial ports' permissions, and the udev rule that lets the
// user's account open the galvo boards the program knows (rich text).
QString noDevicesFoundHelp();

// The udev rule, one line for each galvo board's USB id: the desktop's
// logged-in user gets the board (the uaccess tag), nobody else.
QString galvoBoardUdevRules();
