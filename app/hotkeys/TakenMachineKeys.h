#pragma once

#include <QStringList>

class QWidget;

// Tells the user which machine commands an imported hotkey set put on keys
// other commands had (HotkeySet::Import::takenKeys), so that none runs the
// machine from a key pressed for something else unseen. Nothing is shown for
// an empty list.
void showTakenMachineKeys(const QStringList& takenKeys, QWidget* parent);
