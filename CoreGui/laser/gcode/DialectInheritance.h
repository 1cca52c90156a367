#pragma once

#include <QMap>

// Resolves the inheritance between custom G-code dialects: a dialect's
// values with the gaps filled from the dialect it inherits, resolved first.
// `isGap(values, key)` tells whether the child lacks a key. Chains are
// followed for at most `maxDepth` steps, so a loop ends at the base dialect
// (0), which inherits nothing. `resolved` caches the results.
template <typename Values, typename IsGap>
Values resolveDialect(int dialect, QMap<int, Values>& resolved, const QMap<int, Values>& read,
                      const QMap<int, int>& parents, IsGap isGap, int maxDepth, int depth = 0)
{
    if (const auto it = resolved.constFind(dialect); it != resolved.cend())
        return *it;
    Values values = read.value(dialect);
    if (dialect != 0) {
        const int parentDialect = depth < maxDepth ? parents.value(dialect, 0) : 0;
        const Values parent = resolveDialect(parentDialect, resolved, read, parents, isGap, maxDepth, depth + 1);
        for (auto it = parent.constBegin(); it != parent.constEnd(); ++it) {
            if (isGap(values, it.key()))
                values.insert(it.key(), it.value());
        }
    }
    resolved.insert(dialect, values);
    return values;
}
