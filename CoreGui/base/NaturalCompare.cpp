#include "base/NaturalCompare.h"

#include <QString>

namespace {

// The value of a digit, without the toolkit's table lookup for ASCII ones.
int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'0' && u <= u'9' ? int(u - u'0') : c.digitValue();
}

// The two stretches (of equal length) compared as their upper-case forms.
// While both are ASCII they are compared in place: upper-casing keeps each
// ASCII character one character, so the first that differs decides, as in
// the whole upper-cased strings. A stretch with any other character goes
// through the toolkit's full case mapping ("ß" becomes "SS").
int compareStretches(QStringView a, QStringView b, bool localeAware)
{
    if (!localeAware) {
        qsizetype k = 0;
        for (; k < a.size(); ++k) {
            const char16_t x = a[k].unicode(), y = b[k].unicode();
            if (x >= 0x80 || y >= 0x80)
                break;
            const int ux = x >= u'a' && x <= u'z' ? x - 32 : x;
            const int uy = y >= u'a' && y <= u'z' ? y - 32 : y;
            if (ux != uy)
                return ux - uy;
        }
        if (k == a.size())
            return 0;
    }
    const QString sa = a.toString().toUpper(), sb = b.toString().toUpper();
    return localeAware ? QString::localeAwareCompare(sa, sb) : QString::compare(sa, sb);
}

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
        while (k < end - 1 && digitOf(s[k]) == 0)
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
            result = digitOf(a[aSig + k]) - digitOf(b[bSig + k]);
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
        if (const int c = compareStretches(QStringView(a).sliced(i, n), QStringView(b).sliced(j, n), localeAware))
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
