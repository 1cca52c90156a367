#include "base/NaturalCompare.h"

#include <QString>

namespace {

// Compares the digit runs that start at a[i] and b[j] and moves both indices
// past them. Runs of any length work: values are compared by their significant
// digits, never converted to a machine integer.
int compareDigitRuns(const QString& a, qsizetype& i, const QString& b, qsizetype& j)
{
    auto runEnd = [](const QString& s, qsizetype k) {
        while (k < s.size() && s[k].isDigit())
            ++k;
        return k;
    };
    auto significantStart = [](const QString& s, qsizetype k, qsizetype end) {
        while (k < end - 1 && s[k].digitValue() == 0)
            ++k;
        return k;
    };
    const qsizetype aEnd = runEnd(a, i), bEnd = runEnd(b, j);
    const qsizetype aSig = significantStart(a, i, aEnd), bSig = significantStart(b, j, bEnd);
    int result = 0;
    if (aEnd - aSig != bEnd - bSig) {
        result = (aEnd - aSig) < (bEnd - bSig) ? -1 : 1;
    } else {
        for (qsizetype k = 0; k < aEnd - aSig && result == 0; ++k)
            result = a[aSig + k].digitValue() - b[bSig + k].digitValue();
    }
    // Equal values: the longer run (more leading zeros) first.
    if (result == 0 && aEnd - i != bEnd - j)
        result = (aEnd - i) > (bEnd - j) ? -1 : 1;
    i = aEnd;
    j = bEnd;
    return result;
}

} // namespace

int naturalCompare(const QString& a, const QString& b, bool localeAware)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            if (const int c = compareDigitRuns(a, i, b, j))
                return c;
            continue;
        }
        // The stretch up to the next place where both strings have a digit.
        qsizetype n = 0;
        while (i + n < a.size() && j + n < b.size() && !(a[i + n].isDigit() && b[j + n].isDigit()))
            ++n;
        const QString sa = a.mid(i, n).toUpper(), sb = b.mid(j, n).toUpper();
        const int c = localeAware ? QString::localeAwareCompare(sa, sb) : QString::compare(sa, sb);
        if (c != 0)
            return c;
        i += n;
        j += n;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}
