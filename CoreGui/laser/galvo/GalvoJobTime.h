#pragma once

#include <QString>

// The end-of-job line of the galvo workers: "Job completed in m:ss", or
// "h:mm:ss" from one hour on, from the job timer in milliseconds rounded to
// whole seconds.
QString galvoJobCompletedText(qint64 elapsedMs);
