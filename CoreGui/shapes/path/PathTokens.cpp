#include "shapes/path/PathTokens.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int maxExponent = 511;
constexpr double powersOf10[] = {10., 100., 1.0e4, 1.0e8, 1.0e16, 1.0e32, 1.0e64, 1.0e128, 1.0e256};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Scales by 10^exp, the magnitude clamped, one table power per exponent bit.
double scaleByPowerOf10(double value, int exp)
{
    const bool negative = exp < 0;
    unsigned bits = unsigned(std::min(std::abs(exp), maxExponent));
    double factor = 1.0;
    for (int i = 0; bits; bits >>= 1, ++i) {
        if (bits & 1)
            factor *= powersOf10[i];
    }
    return negative ? value / factor : value * factor;
}

// Finds the token that starts at pos (after one optional blank) and ends at
// a blank, at one of the terminators, or at the end; pos moves to its end.
QByteArrayView takeToken(QByteArrayView text, qsizetype& pos, const char* terminators)
{
    if (pos < text.size() && text[pos] == ' ')
        ++pos;
    const qsizetype start = pos;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == ' ' || std::strchr(terminators, c))
            break;
        ++pos;
    }
    return text.sliced(start, pos - start);
}

void warnMalformed(const char* what, QByteArrayView token, int* budget)
{
    if (budget && (*budget)-- <= 0)
        return;
    // Tokens are quoted in full but clipped, so a huge one cannot flood the log.
    qWarning().noquote() << "Malformed" << what << "in path data:"
                         << QString::fromLatin1(token.first(std::min<qsizetype>(token.size(), 40)));
}

} // namespace

double parseDecimalFast(QByteArrayView text, qsizetype* used)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    // Mantissa: two nine-digit halves of the first 18 significant digits;
    // every digit beyond them or after the point moves the decimal exponent.
    quint32 high = 0, low = 0;
    int kept = 0, exponent = 0, digits = 0;
    bool point = false;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!isDigit(c))
            break;
        ++digits;
        const int d = c - '0';
        if (kept == 0 && d == 0) { // leading zeros carry no value
            if (point)
                --exponent;
            continue;
        }
        if (kept < 18) {
            (kept < 9 ? high : low) = (kept < 9 ? high : low) * 10 + quint32(d);
            ++kept;
            if (point)
                --exponent;
        } else if (!point) {
            ++exponent;
        }
    }
    if (digits == 0) {
        if (used)
            *used = 0;
        return 0.0;
    }
    // high holds the first min(kept, 9) digits, low the rest.
    double value = kept > 9 ? double(high) * std::pow(10.0, kept - 9) + double(low) : double(high);

    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        qsizetype j = i + 1;
        bool expNegative = false;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            expNegative = text[j++] == '-';
        if (j < n && isDigit(text[j])) {
            int e = 0;
            for (; j < n && isDigit(text[j]); ++j)
                e = std::min(e * 10 + (text[j] - '0'), 100000); // far past the clamp, never overflows
            exponent += expNegative ? -e : e;
            i = j;
        }
    }
    if (used)
        *used = i;
    value = scaleByPowerOf10(value, exponent);
    return negative ? -value : value;
}

bool readPathInt(QByteArrayView text, qsizetype& pos, qint32& value, int* warningBudget)
{
    const QByteArrayView token = takeToken(text, pos, "BLNV");
    value = 0;
    qsizetype i = 0;
    bool negative = false;
    if (!token.isEmpty() && (token[0] == '-' || token[0] == '+'))
        negative = token[i++] == '-';
    constexpr qint64 limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 v = 0;
    bool ok = i < token.size();
    for (; ok && i < token.size(); ++i) {
        ok = isDigit(token[i]);
        v = v * 10 + (token[i] - '0');
        ok = ok && v <= limit; // stops long before 64 bits could overflow
    }
    v = negative ? -v : v;
    if (!ok || v >= limit) {
        warnMalformed("index", token, warningBudget);
        return false;
    }
    value = qint32(v);
    return true;
}

bool readPathFloat(QByteArrayView text, qsizetype& pos, float& value, int* warningBudget)
{
    const QByteArrayView token = takeToken(text, pos, "STVc");
    qsizetype used = 0;
    const double v = parseDecimalFast(token, &used);
    if (token.isEmpty() || used != token.size()) {
        value = 0.0f;
        warnMalformed("number", token, warningBudget);
        return false;
    }
    value = float(v);
    return true;
}
