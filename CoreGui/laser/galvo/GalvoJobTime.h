#pragma once

#include <QString>

// The galvo workers' end-of-job texts.

// "Job completed in m:ss" (or "h:mm:ss" from one hour), the elapsed time of a
// galvo job rounded to whole seconds; only once the board confirmed the end.
QString galvoJobTimeText(qint64 elapsedMs);
// After an abort that the board obeyed.
QString galvoJobStoppedText();
// The board stopped answering during a job: whether it still marks is not known.
QString galvoJobStateUnknownText();
