#include "ImportFuzz.h"

#include <QRandomGenerator>

namespace {

// Values that make readers trip: empty, all bits, text delimiters, signs.
constexpr char kSpecialBytes[] = {'\0', '\xff', '\x7f', '\x80', '"', '<', '>', '{', '}', '-', '9', ' ', '\n'};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

void addTruncations(const QByteArray& input, int count, QList<ImportFuzzCopy>& copies)
{
    for (int cut = 0; cut < count; ++cut) {
        const qsizetype length = input.size() * cut / count;
        copies.append({input.left(length), QStringLiteral("first %1 of %2 bytes").arg(length).arg(input.size())});
    }
}

void addMutations(const QByteArray& input, const ImportFuzzOptions& options, QList<ImportFuzzCopy>& copies)
{
    if (input.isEmpty())
        return;
    QRandomGenerator random(options.seed);
    for (int round = 0; round < options.mutationRounds; ++round) {
        QByteArray damaged = input;
        for (int i = 0; i < options.bytesPerMutation; ++i) {
            const int at = random.bounded(int(damaged.size()));
            // Half random bytes, half values readers often special-case.
            damaged[at] = random.bounded(2) ? char(random.bounded(256))
                                            : kSpecialBytes[random.bounded(int(sizeof(kSpecialBytes)))];
        }
        copies.append({damaged, QStringLiteral("mutation round %1 (seed %2)").arg(round).arg(options.seed)});
    }
}

// Counts, sizes and indexes in the data become very large: digit runs spread
// evenly over the input, one per copy.
void addInflatedNumbers(const QByteArray& input, int count, QList<ImportFuzzCopy>& copies)
{
    QList<std::pair<qsizetype, qsizetype>> runs; // start, length
    for (qsizetype at = 0; at < input.size();) {
        qsizetype end = at;
        while (end < input.size() && isDigit(input[end]))
            ++end;
        if (end > at)
            runs.append({at, end - at});
        at = end + 1;
    }
    if (runs.isEmpty() || count <= 0)
        return;
    const qsizetype step = qMax<qsizetype>(1, runs.size() / count);
    for (qsizetype i = 0; i < runs.size() && i / step < count; i += step) {
        QByteArray inflated = input;
        inflated.replace(runs[i].first, runs[i].second, "99999999999999999999");
        copies.append({inflated, QStringLiteral("number at byte %1 made huge").arg(runs[i].first)});
    }
}

} // namespace

QList<ImportFuzzCopy> importFuzzCopies(const QByteArray& input, const ImportFuzzOptions& options)
{
    QList<ImportFuzzCopy> copies;
    addTruncations(input, options.truncations, copies);
    addMutations(input, options, copies);
    addInflatedNumbers(input, options.inflatedNumbers, copies);
    return copies;
}
