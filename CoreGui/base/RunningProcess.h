#pragma once

#include <QtGlobal>

// Whether the process with that id still runs, for records named after the
// process that wrote them: a record of a running process is live, one of an
// ended process was left by a crash. This process's own id counts as ended
// (a record under it is from an earlier run that had the same id).
bool processRuns(qint64 pid);
