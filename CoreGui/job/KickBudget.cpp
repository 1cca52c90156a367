#include "job/KickBudget.h"

#include <algorithm>

qint64 KickBudget::deepKicks(qsizetype cuts, qsizetype jobCuts)
{
    if (cuts <= 0)
        return 0;
    // A tour is never more than its job (a caller that knows no job passes 0).
    const double job = double(std::max(cuts, jobCuts));
    const qint64 share = qint64(double(perJob) * double(cuts) / job) - qint64(firstShare * double(cuts));
    return std::clamp<qint64>(share, 0, qint64(deepPerCut * double(cuts)));
}
