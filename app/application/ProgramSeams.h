#pragma once

#include <QStringList>

class MainWindow;

// The process-wide seams the program installs at start-up, each at its real
// implementation: progress dialogs, the core's questions and messages, the
// drivers' dialogs, the keyring, and what the core reads of the open project
// and the selected driver. `main` calls it once the application object
// exists, before the window is built; the road tests call it as `main` does,
// so they run the program with no seam left empty or replaced.
void installProgramSeams();

// Every registered seam and every hook of the window and its services that
// is empty, by name: the running program has none.
QStringList emptyProgramSeams(MainWindow& window);
