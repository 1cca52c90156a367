#pragma once

#include <QString>

// The main window's style sheet, which every dialog opened from it inherits:
// the switch pictures of check boxes and checkable group boxes, the dock
// titles. A group box under it places its title as its alignment says, the
// vertical part included (the plain style keeps the title on the top edge).
QString windowStyleSheet();
