#pragma once

class QWidget;

// In a panel that scrolls, the mouse wheel scrolls the panel: its number
// boxes and drop-down boxes take the wheel only while they have the keyboard
// focus (a click or Tab gives it), so that scrolling past one never changes
// its value. Applies to the boxes inside the panel when called; a wheel over
// an unfocused box goes to the scroll area it sits in.
void takeWheelOnlyWhenFocused(QWidget& panel);
