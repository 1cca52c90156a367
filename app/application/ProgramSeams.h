#pragma once

// The process-wide seams the program installs at start-up, each at its real
// implementation: progress dialogs, the core's questions and messages, the
// drivers' dialogs and the keyring. `main` calls it once the application
// object exists, before the window is built; the road tests call it as
// `main` does, so they run the program with no seam left empty or replaced.
void installProgramSeams();
