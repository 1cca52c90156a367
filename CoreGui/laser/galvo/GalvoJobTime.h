#pragma once

#include <QString>

// "Job completed in m:ss" (or "h:mm:ss" from one hour), the elapsed time of a
// galvo job rounded to whole seconds.
QString galvoJobTimeText(qint64 elapsedMs);
