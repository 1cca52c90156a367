#pragma once

#include <QString>

// "Job completed in m:ss" (or "h:mm:ss" from one hour), the elapsed time of a
// galvo job rounded to whole seconds: the galvo workers' text of a completed
// job (reportJobOutcome says the others).
QString galvoJobTimeText(qint64 elapsedMs);
