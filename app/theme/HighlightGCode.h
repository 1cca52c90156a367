#pragma once

#include <QString>

struct UserDevice;

// G-code as rich text in the theme's colours: one block per line, each word
// (a letter and its number) in its letter's colour, comments (from ';') in
// italics, escape sequences of the custom dialect (between two escape
// characters, "EscapeChar" of the device's settings or '^') in their own
// colour. Every piece of the text is HTML-escaped here, so pass plain G-code.
// The background comes from the style sheets "LabelGCodeHighlighted" and
// "ConsoleBackground". GUI thread only (reads the theme). No device: '^'.
QString highlightGCode(const QString& text, const UserDevice* device);
