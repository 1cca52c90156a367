#pragma once

#include <QString>

// Where the tests find their fixtures, LinuxCNC's interpreter and the program.
// The absolute paths are compiled into one source only, so that every other test
// file compiles the same in any checkout and the compiler cache can share it.
namespace testpaths {

// The fixture folder (tests/data), joined with `relative` when one is given.
QString testData(const QString& relative = {});
// The folder scripts/fetch-rs274 unpacks LinuxCNC's interpreter into.
QString rs274Root();
// The program binary the shell and road tests start.
QString program();
// The plugins folder beside the program, which its start puts first on the
// toolkit's library paths (the icon plug-in is in its iconengines/).
QString programPlugins();
// The Grbl 1.1 firmware simulator's sources (its build script and README):
// CORVANE_GRBL_SIM_DIR when set at run time, else the tools folder beside the
// checkout, which a user's own clone lacks.
QString grblSimulatorSources();
// The build folder the tests were built in (tools the tests build go there).
QString buildFolder();

} // namespace testpaths
